// The flow-field bake as a command: artillery --bake-flowfield MAP.png OUT
#pragma once

// argv[0] is the command's own name, argv[1] the map picture, argv[2] the output.
// OUT receives the float texture (pf::Texture2D::SaveRaw); when OUT ends in ".png" that file is an opaque
// PNG preview instead and the float texture goes beside it with ".raw" in place of ".png".
// Returns 0 on success, 2 with a usage line on bad arguments, 1 when the map cannot be read or the
// output cannot be written.
int RunBakeFlowFieldCommand(int argc, char** argv);
