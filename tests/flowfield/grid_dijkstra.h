// An independent oracle: Boost Graph's Dijkstra on the same 8-connected grid the baker spreads over
// (every non-wall neighbour, diagonals included, steps 1 and sqrt 2), from all goals at once.
#pragma once

#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths_no_color_map.hpp>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "tests/flowfield/grid_maps.h"

namespace gridmaps {

class GridDijkstra {
public:
    struct Edge {
        double w = 0.0;
    };
    using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Edge>;

    // One vertex per cell plus a source joined to every goal at no cost.
    explicit GridDijkstra(const GridMap& m) : map_(m) {
        const int n = m.width * m.height;
        std::vector<std::pair<int, int>> edges;
        std::vector<Edge> weights;
        edges.reserve(static_cast<size_t>(n) * 8);
        for (int v = 0; v < n; ++v) {
            const int x = v % m.width, y = v / m.width;
            if (m.at(x, y) == Tile::Wall) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || !m.walkable(x + dx, y + dy)) continue;
                    edges.push_back({v, (x + dx) + (y + dy) * m.width});
                    weights.push_back({dx != 0 && dy != 0 ? std::sqrt(2.0) : 1.0});
                }
        }
        source_ = n;
        for (int v = 0; v < n; ++v)
            if (m.tiles[static_cast<size_t>(v)] == Tile::Goal) {
                edges.push_back({source_, v});
                weights.push_back({0.0});
            }
        graph_ = Graph(boost::edges_are_sorted, edges.begin(), edges.end(), weights.begin(), static_cast<size_t>(n) + 1);
        distance_.assign(static_cast<size_t>(n) + 1, 0.0);
    }

    // Distances per cell (x + y * width); infinity where no goal can be reached.
    const std::vector<double>& Run() {
        const double inf = std::numeric_limits<double>::infinity();
        std::fill(distance_.begin(), distance_.end(), inf);
        std::vector<Graph::vertex_descriptor> pred(distance_.size());
        boost::dijkstra_shortest_paths_no_color_map(
            graph_, source_,
            boost::distance_map(boost::make_iterator_property_map(distance_.begin(), boost::get(boost::vertex_index, graph_)))
                .predecessor_map(boost::make_iterator_property_map(pred.begin(), boost::get(boost::vertex_index, graph_)))
                .weight_map(boost::get(&Edge::w, graph_))
                .distance_inf(inf));
        return distance_;
    }

private:
    const GridMap& map_;
    int source_ = 0;
    Graph graph_;
    std::vector<double> distance_;
};

}  // namespace gridmaps
