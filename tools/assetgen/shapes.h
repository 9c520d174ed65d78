#pragma once
// Shape tables: a recipe (*.shapes.json) names the pictures whose SVGs carry collision outlines
// (outline.h) and binds the table each outline must match; the job writes the table as one JSON
// module, {"data": {name: [fixture, ...]}} with the shapes in recipe order.
//
//   { "module": "Assets/Cars/Games/HillClimb/Cars/AllCars",   // output path without ".json"
//     "outline": "body",            // id of the hidden outline group in each drawing
//     "sensor": false,              // true: every fixture is written with "isSensor": true
//     "inside": 1,                  // optional: every point lies within the picture + this margin
//     "reachBelow": [20, 29],       // optional: the lowest point lies this far below the picture
//     "shapes": [
//       {"name": "Bee", "svg": "hill/Bee-1.svg", "size": [124, 98],
//        "points": [8, 3, 6, 3, 3],  // fixtures and the points of each, in drawing order
//        "density": 3, "friction": 0.05, "bounce": 0, "group": -1,   // density may be a list
//        "x": [-61, 53], "y": [-23.4, 42],                           // the outline's extent
//        "literal": {"2": [67.5, 29, 54.5, 35, ...]},                // fixture (from 1): exact
//        "outline": "sensor", "inside": 2,                           // per-shape overrides
//        "wheels": [[25.5, 98, 16.5]]}, ... ] }   // contact sheet only: centre and radius, px
//
// Fixture fields, in this order: "pe_fixture_id" "", "density", "friction", "bounce", "isSensor"
// (sensor tables only), "filter" {"categoryBits" 1, "maskBits" 65535, "groupIndex"}, "shape" (the
// flat x, y list about the picture's centre, y downward, to thousandths).
//
// Checks (each failure names the recipe and the shape): the drawing's size is the bound size;
// every polygon has 3 to 8 points, is strictly convex and clockwise on screen; the fixture and
// point counts match; the extent matches within 0.05; literal fixtures match exactly (to
// thousandths); "inside" and "reachBelow" hold. The contact sheet shows each picture with its
// outline and wheel circles.
#include <nlohmann/json.hpp>

#include "job.h"

namespace assetgen {

void addShapeJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs);

// The problems of every outline in one drawing, one line each ("" when there are none), with each
// group's fixtures, points and extent; for `assetgen --check`.
std::string checkDrawingOutlines(const fs::path& svg, int& problems);

}  // namespace assetgen
