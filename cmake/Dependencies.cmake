# Every library comes from Debian's packages; tools/setup installs them.
find_package(PkgConfig REQUIRED)
find_package(Bullet REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED CONFIG)
find_package(Threads REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(part Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${part}_LIB ${part} REQUIRED)
  add_library(recast::${part} UNKNOWN IMPORTED)
  set_target_properties(recast::${part} PROPERTIES IMPORTED_LOCATION ${RECAST_${part}_LIB}
                        INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
endforeach()

add_library(deps::platform INTERFACE IMPORTED)
target_include_directories(deps::platform SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(deps::platform INTERFACE ${BULLET_LIBRARIES} nlohmann_json::nlohmann_json PkgConfig::STB
                      recast::DetourTileCache recast::DetourCrowd recast::Detour recast::Recast Threads::Threads)

find_package(SDL2 CONFIG)
find_package(SDL2_ttf CONFIG)
find_package(SDL2_mixer CONFIG)
pkg_check_modules(EPOXY IMPORTED_TARGET epoxy)
add_library(deps::window INTERFACE IMPORTED)
if(SDL2_FOUND AND SDL2_ttf_FOUND AND SDL2_mixer_FOUND AND EPOXY_FOUND)
  target_link_libraries(deps::window INTERFACE SDL2::SDL2 SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer PkgConfig::EPOXY)
  set(ARTILLERY_WINDOW_DEPS_FOUND TRUE)
endif()

find_package(GTest REQUIRED)
find_package(benchmark QUIET)
