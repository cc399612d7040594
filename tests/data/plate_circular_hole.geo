// The reference plate with a circular hole: a 10 x 10 square with a hole of
// radius 2 about (5, 5), meshed quad-dominant (recombined) in the plane z = 0.
// Regenerate the mesh with:
//   gmsh -2 -format msh22 -o plate_circular_hole.msh plate_circular_hole.geo
lc = 0.6;
Point(1) = {0, 0, 0, lc};
Point(2) = {10, 0, 0, lc};
Point(3) = {10, 10, 0, lc};
Point(4) = {0, 10, 0, lc};
Point(5) = {5, 5, 0, lc};
Point(6) = {7, 5, 0, lc};
Point(7) = {5, 7, 0, lc};
Point(8) = {3, 5, 0, lc};
Point(9) = {5, 3, 0, lc};
Line(1) = {1, 2};
Line(2) = {2, 3};
Line(3) = {3, 4};
Line(4) = {4, 1};
Circle(5) = {6, 5, 7};
Circle(6) = {7, 5, 8};
Circle(7) = {8, 5, 9};
Circle(8) = {9, 5, 6};
Curve Loop(1) = {1, 2, 3, 4};
Curve Loop(2) = {5, 6, 7, 8};
Plane Surface(1) = {1, 2};
Physical Curve("boundary") = {1, 2, 3, 4, 5, 6, 7, 8};
Physical Surface("plate") = {1};
Recombine Surface{1};
Mesh.RecombinationAlgorithm = 1;
