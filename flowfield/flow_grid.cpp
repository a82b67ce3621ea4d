#include "flowfield/flow_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A point standing on a cell's position must land in that cell despite float error, so the lookup runs in
// double and a point within a thousandth of a cell below a boundary counts as past it.
constexpr double kCellSnap = 1e-3;

// Stable order of the open list: lower weight first, then earlier insertion.
struct OpenLater {
    template <class E>
    bool operator()(const E& a, const E& b) const {
        return a.w != b.w ? a.w > b.w : a.seq > b.seq;
    }
};

}  // namespace

FlowGrid::Layout FlowGrid::ScaledLayout(pf::Vector2 grid, float gridSize, int scaleSize, int mapWidth, int mapHeight) {
    const float s = static_cast<float>(scaleSize < 1 ? 1 : scaleSize);  // no pixels per cell makes no grid
    Layout out;
    out.gridSize = gridSize * s;
    out.grid = pf::Vector2(std::nearbyint(grid.x / s), std::nearbyint(grid.y / s));
    out.width = static_cast<int>(std::ceil(static_cast<float>(mapWidth) / s));
    out.height = static_cast<int>(std::ceil(static_cast<float>(mapHeight) / s));
    return out;
}

void FlowGrid::Build(const pf::Texture2D& map, pf::Vector3 origin, pf::Vector2 grid, float gridSize, MapKind kind) {
    width_ = map.width();
    height_ = map.height();
    grid_ = grid;
    gridSize_ = gridSize;
    ++generation_;
    const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    cells_.assign(n, Point{});
    mask_.assign(n, kFree);
    holders_.assign(n, 0);
    open_.clear();
    touched_.clear();

    const std::vector<pf::Color>& pixels = map.GetPixels();
    for (int i = 0; i < width_; ++i) {
        for (int j = 0; j < height_; ++j) {
            const size_t k = static_cast<size_t>(i) + static_cast<size_t>(j) * width_;
            Point& p = cells_[k];
            p.Index = i;
            p.Indey = j;
            p.position = origin + pf::Vector3((static_cast<float>(i) - grid.x) * gridSize, 0.0f,
                                              (static_cast<float>(j) - grid.y) * gridSize);
            const pf::Color c = pixels[k];
            const bool blocked = kind == MapKind::Picture ? c.r >= 0.1f : c.b >= 1.0f;
            if (blocked) mask_[k] = kBlocked;
        }
    }
}

Point* FlowGrid::WorldToPoint(pf::Vector3 p, pf::Vector3 origin) {
    if (!(gridSize_ > 0.0f)) return nullptr;
    const double gx = grid_.x + (static_cast<double>(p.x) - origin.x) / gridSize_ + kCellSnap;
    const double gz = grid_.y + (static_cast<double>(p.z) - origin.z) / gridSize_ + kCellSnap;
    // Written so that NaN falls outside too.
    if (!(gx >= 0.0 && gz >= 0.0 && gx < width_ && gz < height_)) return nullptr;
    return GetPoint(static_cast<int>(gx), static_cast<int>(gz));
}

Point* FlowGrid::GetPoint(int x, int y) {
    return Inside(x, y) ? &cells_[static_cast<size_t>(x) + static_cast<size_t>(y) * width_] : nullptr;
}

const Point* FlowGrid::GetPoint(int x, int y) const {
    return Inside(x, y) ? &cells_[static_cast<size_t>(x) + static_cast<size_t>(y) * width_] : nullptr;
}

bool FlowGrid::Owns(const Point* p) const {
    // By address first: a point from elsewhere (another grid, a freed one) is never read.
    if (!p || cells_.empty()) return false;
    const auto at = reinterpret_cast<std::uintptr_t>(p), first = reinterpret_cast<std::uintptr_t>(cells_.data());
    if (at < first || at >= first + cells_.size() * sizeof(Point) || (at - first) % sizeof(Point) != 0) return false;
    return true;
}

int FlowGrid::GetMask(pf::Vector3 p, pf::Vector3 origin) {
    const Point* cell = WorldToPoint(p, origin);
    return cell ? GetPointMask(*cell) : -1;
}

int FlowGrid::GetPointMaskSize(const Point& p, float sizeX, float sizeY) const {
    const int sx = static_cast<int>(sizeX), sy = static_cast<int>(sizeY);
    float sum = 0.0f;
    for (int c = p.Index - sx; c <= p.Index + sx; ++c)
        for (int r = p.Indey - sy; r <= p.Indey + sy; ++r)
            if (Inside(c, r)) sum += mask_[static_cast<size_t>(c) + static_cast<size_t>(r) * width_];
    return static_cast<int>(sum);
}

void FlowGrid::SetPointMaskSize(const Point& p, float sizeX, float sizeY, float value) {
    const int sx = static_cast<int>(sizeX), sy = static_cast<int>(sizeY);
    for (int c = p.Index - sx; c <= p.Index + sx; ++c)
        for (int r = p.Indey - sy; r <= p.Indey + sy; ++r)
            if (Inside(c, r)) mask_[static_cast<size_t>(c) + static_cast<size_t>(r) * width_] = value;
}

// Greedy best-first on the squared distance to the goal, no path cost. The open list is a binary heap
// keyed on (weight, insertion number): the same order as a list kept sorted by stable insertion.
std::vector<Point*> FlowGrid::FindPath(Point* begin, Point* end) {
    std::vector<Point*> answer;
    lastExpanded_ = 0;
    ++searchCount_;
    if (!Owns(begin) || !Owns(end)) return answer;

    open_.clear();
    touched_.clear();
    uint32_t seq = 0;
    const float beginMask = mask_[Cell(*begin)];
    begin->Node = nullptr;
    open_.push_back({0.0f, seq++, begin});
    bool found = false;

    while (!open_.empty() && !found) {
        std::pop_heap(open_.begin(), open_.end(), OpenLater{});
        Point* item = open_.back().cell;
        open_.pop_back();
        ++lastExpanded_;
        for (int c = item->Index - 1; c <= item->Index + 1 && !found; ++c) {
            if (c < 0 || c >= width_) continue;
            for (int r = item->Indey - 1; r <= item->Indey + 1; ++r) {
                if (c == end->Index && r == end->Indey) {
                    end->Node = item;
                    found = true;
                    break;
                }
                if (r < 0 || r >= height_) continue;
                const size_t k = static_cast<size_t>(c) + static_cast<size_t>(r) * width_;
                if (mask_[k] == kBlocked) continue;
                Point& cell = cells_[k];
                cell.backmask = mask_[k];
                mask_[k] = kBlocked;
                cell.Node = item;
                const float dx = static_cast<float>(cell.Index - end->Index);
                const float dy = static_cast<float>(cell.Indey - end->Indey);
                cell.w = (cell.backmask == kReserved ? 3.0f : 1.0f) * (dx * dx + dy * dy);
                touched_.push_back(&cell);
                open_.push_back({cell.w, seq++, &cell});
                std::push_heap(open_.begin(), open_.end(), OpenLater{});
            }
        }
    }

    // Every touched cell gets its own mask back; begin keeps the one it had, even when blocked.
    for (Point* p : touched_) mask_[Cell(*p)] = p->backmask;
    mask_[Cell(*begin)] = beginMask;
    if (!found) return answer;

    // The goal is judged by its mask now: the search never marks it.
    if (mask_[Cell(*end)] >= 0.0f) answer.push_back(end);
    // Parents always come from earlier in this search, so the walk ends at begin; the bound is a guard.
    size_t steps = touched_.size() + 1;
    for (Point* p = end->Node; p && p != begin && steps > 0; p = p->Node, --steps)
        if (p->backmask >= 0.0f) answer.push_back(p);
    std::reverse(answer.begin(), answer.end());
    return answer;
}

Point* FlowGrid::GetPathFinding(Point* point) {
    if (!Owns(point)) return point;
    Point* target = GetPoint(point->Index + point->x, point->Indey + point->y);
    if (!target) return point;
    if (mask_[Cell(*target)] != kBlocked) {
        mask_[Cell(*point)] = kFree;
        mask_[Cell(*target)] = kBlocked;
        return target;
    }
    Point* best = nullptr;
    float bestW = point->w;
    for (int c = point->Index - 1; c <= point->Index + 1; ++c)
        for (int r = point->Indey - 1; r <= point->Indey + 1; ++r) {
            Point* cell = GetPoint(c, r);
            if (!cell || mask_[Cell(*cell)] == kBlocked) continue;
            if (cell->w < bestW) {
                best = cell;
                bestW = cell->w;
            }
        }
    Point* chosen = best ? best : point;
    mask_[Cell(*point)] = kFree;
    mask_[Cell(*chosen)] = kBlocked;
    return chosen;
}

bool FlowGrid::Reserve(const Point& p) {
    const size_t k = Cell(p);
    if (mask_[k] != kFree && mask_[k] != kReserved) return false;
    mask_[k] = kReserved;
    ++holders_[k];
    return true;
}

void FlowGrid::Release(const Point& p) {
    const size_t k = Cell(p);
    if (holders_[k] == 0) return;
    if (--holders_[k] == 0 && mask_[k] == kReserved) mask_[k] = kFree;
}

int FlowGrid::ReservedCellCount() const {
    return static_cast<int>(std::count(mask_.begin(), mask_.end(), kReserved));
}

pf::Texture2D FlowGrid::ScaleTexture(const pf::Texture2D& texture, float targetWidth, float targetHeight) {
    const int w = targetWidth > 0.0f ? static_cast<int>(targetWidth) : 0;
    const int h = targetHeight > 0.0f ? static_cast<int>(targetHeight) : 0;
    if (w == texture.width() && h == texture.height()) return texture;  // an exact copy, no blur
    pf::Texture2D out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.SetPixel(x, y, texture.GetPixelBilinear((static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                                        (static_cast<float>(y) + 0.5f) / static_cast<float>(h)));
    out.Apply();
    return out;
}
