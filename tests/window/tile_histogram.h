// Pictures compared by the colours of their tiles rather than pixel by pixel, so a new GL driver's
// rounding, filtering or anti-aliasing passes while a moved, missing or recoloured element does not.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/texture.h"

namespace testing_support {

struct TileDifference {
    int tiles = 0;          // compared
    int far = 0;            // further than the threshold
    float mean = 0;         // mean distance, in bins
    float worst = 0;        // the largest distance, in bins
    int worstX = 0, worstY = 0;  // its tile's lower-left pixel
};

// Per tile and channel, a 16-bin histogram (4 bits a channel); the distance of two tiles is the larger over the
// channels of the earth mover's distance of their histograms, in bins: 1 when every pixel moved by one bin.
// Pictures of different sizes are never alike.
inline TileDifference CompareTiles(const pf::Texture2D& a, const pf::Texture2D& b, int tile, float threshold) {
    TileDifference d;
    if (a.width() != b.width() || a.height() != b.height() || a.width() < tile || a.height() < tile) {
        d.tiles = d.far = 1;
        d.mean = d.worst = 16;
        return d;
    }
    double sum = 0;
    for (int ty = 0; ty + tile <= a.height(); ty += tile)
        for (int tx = 0; tx + tile <= a.width(); tx += tile) {
            std::array<std::array<int, 16>, 3> ha{}, hb{};
            for (int y = ty; y < ty + tile; ++y)
                for (int x = tx; x < tx + tile; ++x) {
                    const pf::Color pa = a.GetPixel(x, y), pb = b.GetPixel(x, y);
                    const float ca[3] = {pa.r, pa.g, pa.b}, cb[3] = {pb.r, pb.g, pb.b};
                    for (int c = 0; c < 3; ++c) {
                        ++ha[c][std::clamp(static_cast<int>(ca[c] * 16), 0, 15)];
                        ++hb[c][std::clamp(static_cast<int>(cb[c] * 16), 0, 15)];
                    }
                }
            float dist = 0;
            for (int c = 0; c < 3; ++c) {
                int carried = 0, moved = 0;
                for (int bin = 0; bin < 16; ++bin) {
                    carried += ha[c][bin] - hb[c][bin];
                    moved += std::abs(carried);
                }
                dist = std::max(dist, static_cast<float>(moved) / static_cast<float>(tile * tile));
            }
            ++d.tiles;
            sum += dist;
            d.far += dist > threshold;
            if (dist > d.worst) d.worst = dist, d.worstX = tx, d.worstY = ty;
        }
    d.mean = d.tiles ? static_cast<float>(sum / d.tiles) : 0;
    return d;
}

}  // namespace testing_support
