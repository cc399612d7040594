// Planar shapes of the grid cell classification over Boost.Geometry: closed
// rings, clockwise outer rings, counter-clockwise holes.
#ifndef QOR_CARTESIAN_GRID_SHAPES_H
#define QOR_CARTESIAN_GRID_SHAPES_H

#include <utility>
#include <vector>

#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_linestring.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

using GridShapePoint = boost::geometry::model::d2::point_xy<double>;
using GridShapeRing = boost::geometry::model::ring<GridShapePoint>;
using GridShapePolygon = boost::geometry::model::polygon<GridShapePoint>;
using GridShapeMultiPolygon = boost::geometry::model::multi_polygon<GridShapePolygon>;
using GridShapeLinestring = boost::geometry::model::linestring<GridShapePoint>;
using GridLineShape = boost::geometry::model::multi_linestring<GridShapeLinestring>;
using GridPolygonShape = GridShapeMultiPolygon;

// One polygon whose outer ring runs through the points, then validated.
void makePolygonShape(GridPolygonShape& shape, const std::vector<GridShapePoint>& points);
// One polygon: ring 0 outer, the others holes in order; then validated.
void makePolygonWithHoles(GridPolygonShape& shape, const std::vector<GridShapeRing>& rings);
// One linestring through the points.
void makeLineShape(GridLineShape& shape, const std::vector<GridShapePoint>& points);
// Buffers with round joins and 36 points per circle; ends round when the
// strategy text is "round", flat otherwise.  Empty in, empty out.
GridShapeMultiPolygon bufferPolygonShape(const GridShapePolygon& polygon, double left, double right,
                                         const char* strategy);
GridShapeMultiPolygon bufferLineShape(const GridShapeLinestring& line, double left, double right,
                                      const char* strategy);
// Corrects every polygon that is not valid.
void polygonShapeValidity(GridPolygonShape& shape);
void clearLineShape(GridLineShape& shape);

#endif
