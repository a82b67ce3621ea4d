// Mesh files are read two ways: the generated form without a JSON tree, anything else with the full reader.
// Both give the same mesh, bit for bit, and what the quick one declines is still read or refused by the other.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/render/mesh_file.h"

using namespace pf;

namespace {

namespace fs = std::filesystem;

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

void ExpectSameMesh(const Mesh& a, const Mesh& b, const std::string& what) {
    EXPECT_TRUE(SameBits(a.vertices, b.vertices)) << what;
    EXPECT_TRUE(SameBits(a.normals, b.normals)) << what;
    EXPECT_TRUE(SameBits(a.triangles, b.triangles)) << what;
    EXPECT_EQ(a.name, b.name) << what;
    EXPECT_EQ(std::memcmp(&a.bounds, &b.bounds, sizeof a.bounds), 0) << what;
}

// The same file in a form the quick reader leaves alone: a note that is an object.
std::string ForFullReader(const std::string& text) {
    const size_t brace = text.find('{');
    return text.substr(0, brace + 1) + R"("_full": {"why": "an object"}, )" + text.substr(brace + 1);
}

TEST(MeshFileRead, EveryShippedMeshReadsTheSameEitherWay) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(ARTILLERY_SOURCE_DIR) + "/assets/Meshes")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream ss;
        ss << in.rdbuf();
        Mesh quick, full;
        std::string e1, e2;
        ASSERT_TRUE(MeshFile::FromJsonText(ss.str(), quick, e1)) << entry.path() << ": " << e1;
        ASSERT_TRUE(MeshFile::FromJsonText(ForFullReader(ss.str()), full, e2)) << entry.path() << ": " << e2;
        EXPECT_GT(quick.vertexCount(), 0);
        ExpectSameMesh(quick, full, entry.path().string());
        ++files;
    }
    EXPECT_GE(files, 15);
}

// Numbers where a reader could go astray: integers made floats, minus zero, exponents, long fractions,
// spacing, notes, no normals.
TEST(MeshFileRead, NumbersAndLayoutsReadTheSameEitherWay) {
    const char* texts[] = {
        R"({"format":"pf-mesh","version":1,"vertices":[0,0,0, 1,0,0, 0,1,0],"triangles":[0,1,2]})",
        R"({"format":"pf-mesh","version":1,"vertices":[-0,-0.0,0.0, 16777217,-3,2e0, 0.1,1E-3,-2.5e+2],"triangles":[2,1,0]})",
        R"({"format":"pf-mesh","version":1,"vertices":[0.30000000000000004,0.1234567890123456789,1e-30,)"
        R"( 3.4e38,-1.17549435e-38,7, 1,1,1],"normals":[0,0,2, 0,3,0, 4,0,0],"triangles":[0,1,2, 2,1,0]})",
        " \n\t{ \"_\" : \"note\" , \"name\":\"Odd/Spacing\", \"triangles\" : [ 0 , 1 , 2 ] ,\r\n"
        " \"vertices\" : [ 1 , 2 , 3 , 4 , 5 , 6 , 7 , 8 , 9 ] , \"version\" : 1 , \"format\" : \"pf-mesh\" } \n",
    };
    for (const char* text : texts) {
        Mesh quick, full;
        std::string e1, e2;
        ASSERT_TRUE(MeshFile::FromJsonText(text, quick, e1)) << text << ": " << e1;
        ASSERT_TRUE(MeshFile::FromJsonText(ForFullReader(text), full, e2)) << text << ": " << e2;
        ExpectSameMesh(quick, full, text);
    }
}

// What only the full reader takes is still taken; what neither takes is refused with the reason, and a field
// of the wrong kind is refused rather than thrown.
TEST(MeshFileRead, FormsTheQuickReaderDeclinesAreReadOrRefusedInFull) {
    const std::string head = R"("format": "pf-mesh", "version": 1, )";
    const std::string tri = R"("vertices": [0,0,0, 1,0,0, 0,1,0], )";
    struct Case {
        std::string text;
        const char* reason;  // null: read
    } cases[] = {
        {"{" + head + tri + R"("triangles": [0,1,2], "name": "caf\u00e9"})", nullptr},
        {"{" + head + tri + R"("triangles": [0,1,-0]})", nullptr},
        {R"({"format": "pf-mesh", "version": 1.0, )" + tri + R"("triangles": [0,1,2]})", nullptr},
        {"{" + head + tri + R"("triangles": [0,1,2], "_": 1, "_": 2})", nullptr},
        {"{" + head + tri + R"("triangles": [0,1,2]} x)", "not a JSON object"},
        {"{" + head + R"("vertices": [0,0,01], "triangles": [0,0,0]})", "not a JSON object"},
        {"{" + head + R"("vertices": [0,0,1e400], "triangles": [0,0,0]})", "not a JSON object"},
        {"{" + head + tri + R"("triangles": [0,1,2.0]})", "out of range"},
        {"{" + head + tri + R"("normals": [], "triangles": [0,1,2]})", "one normal per vertex"},
        {R"({"format": 7, "version": 1, )" + tri + R"("triangles": [0,1,2]})", "not a mesh file"},
        {"{" + head + tri + R"("triangles": [0,1,2], "name": 7})", "\"name\" must be a string"},
    };
    for (const Case& c : cases) {
        Mesh m;
        std::string err;
        const bool ok = MeshFile::FromJsonText(c.text, m, err);
        if (!c.reason) {
            EXPECT_TRUE(ok) << c.text << " -> " << err;
            EXPECT_EQ(m.vertexCount(), 3) << c.text;
        } else {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_NE(err.find(c.reason), std::string::npos) << c.text << " -> " << err;
        }
    }
}

}  // namespace
