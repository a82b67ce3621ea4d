// One cell of the flow-field grid.
#pragma once

#include "platform/math.h"

struct Point {
    // A direction offset in cells for GetPathFinding; the baker stores cell coordinates here.
    int x = 0;
    int y = 0;
    int Index = 0;  // column
    int Indey = 0;  // row
    float w = 0.0f;  // weight given by the last search that reached the cell
    pf::Vector3 position;
    // The cell the last search came from. Cells are owned by their grid and live as long as it does.
    Point* Node = nullptr;
    float backmask = 0.0f;  // the mask the cell had before the last search marked it
};
