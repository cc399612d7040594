#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz targets into corpus/<target>/.

Each seed spells out, byte by byte, the decisions its target reads (see the
target's reader); the names say what the input is.  Found inputs are added
beside them by hand, named after the fault they caught."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def u16(v):
    return struct.pack('<H', v)


def write(target, name, data):
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


# ---- triangulator: scale, shift, points, flags, segments, holes, switches
def graph(points, segments, holes=(), flags=0x3, scale=0, quality=None, area=None, extras=(), loops=None):
    b = u16(scale) + b'\x01'                     # scale index, no shift
    b += u16(len(points))
    for x, y in points:
        b += bytes([x, y])                       # lattice coordinates 0..15
    b += bytes([flags])                          # 1 z, 2 p, 4 q, 8 a
    b += u16(len(segments))
    for s, t in segments:
        b += bytes([s, t])
    b += u16(len(holes))
    for x, y in holes:
        b += bytes([x, y])
    if flags & 4:
        b += b'\x01' + u16(quality) if quality is not None else b'\x00'
    if flags & 8:
        b += u16(area)
    b += u16(len(extras))
    for e in extras:
        b += u16(e)
    if loops is not None:                        # loop mode: the holes' sizes
        b += bytes([1 | ((len(loops)) << 1)])
        for size in loops:
            b += u16(size - 3)
    return b


square = [(0, 0), (15, 0), (15, 15), (0, 15)]
hole = [(5, 5), (10, 5), (10, 10), (5, 10)]
ring = [(0, 1), (1, 2), (2, 3), (3, 0)]
hole_ring = [(4, 5), (5, 6), (6, 7), (7, 4)]
write('triangulator', 'square-points-only', graph(square, [], flags=0x1))
write('triangulator', 'square-with-hole-quality-area',
      graph(square + hole, ring + hole_ring, holes=[(7, 7)], flags=0xF, quality=40000, area=30000))
write('triangulator', 'square-with-hole-one-based', graph(square + hole, ring + hole_ring, holes=[(7, 7)], flags=0x2))
write('triangulator', 'crossing-segments', graph(square, [(0, 2), (1, 3)], flags=0x3))
write('triangulator', 'collinear-points', graph([(0, 0), (1, 1), (2, 2), (3, 3)], [], flags=0x1))
write('triangulator', 'duplicate-points', graph(square + square, ring, flags=0x3))
write('triangulator', 'unknown-switch', graph(square, ring, flags=0x3, extras=[6]))
write('triangulator', 'tiny-scale', graph(square + hole, ring + hole_ring, holes=[(7, 7)], flags=0x7, scale=3))
write('triangulator', 'huge-scale', graph(square + hole, ring + hole_ring, holes=[(7, 7)], flags=0x7, scale=4))
write('triangulator', 'point-on-segment', graph(square + [(7, 0)], ring, flags=0x3))
write('triangulator', 'empty', b'')
# Loop mode: the outer loop first, then the holes (sizes given); 'extras' 0 is Y.
slanted = [(1, 0), (13, 3), (10, 15), (0, 12)]
holes2 = [(4, 4), (6, 4), (5, 7), (8, 8), (10, 8), (9, 11)]
write('triangulator', 'loops-square-with-hole-split-segments',
      graph(square + hole, [], flags=0xF, quality=40000, area=30000, loops=[4]))
write('triangulator', 'loops-square-with-hole-segments-kept',
      graph(square + hole, [], flags=0xF, quality=40000, area=30000, extras=[0], loops=[4]))
write('triangulator', 'loops-slanted-two-holes-area',
      graph(slanted + holes2, [], flags=0xB, area=50000, loops=[3, 3]))


# ---- reports: four host names, debug level, number, planar flag, mesh text
def name_piece(s):
    return b'\x00' + bytes([1]) + b'\x01' + bytes([len(s)]) + s.encode()


def names(model, mesh, mapped, xml, text):
    def one(s):
        if s is None:
            return b'\x00'                                 # kind 0: no name
        out = b'\x02' + u16(1)                             # kind 2, one piece
        out += b'\x00' + bytes([len(s)]) + s.encode()       # raw text piece
        return out
    return one(model) + one(mesh) + one(mapped) + one(xml) + u16(1) + b'\x07\x01' + b'\x01' + text.encode()


mesh_text = "Vertices 3\n0 0 0 1\n1 0 0 1\n0 1 0 1\nTriangles 1\n1 2 3 1\n"
write('reports', 'plain-names', names('model', 'mesh.txt', 'mapped.txt', 'summary.xml', mesh_text))
write('reports', 'no-names', names(None, None, None, None, mesh_text))
write('reports', 'parent-steps', names('../../up', '..', '/abs/path', 'a/b', "Vertices -5\n"))
write('reports', 'huge-counts', names('m', None, None, None, "Vertices 2147483647\n1 2 3 4\nTriangles 99999999\n"))
write('reports', 'garbage-mesh', names('m', None, None, None, "Vertices x\n\x01\x02 nan inf\n"))


# ---- host: model, shape, options, lies, edge and face requests, faces flag,
# then when the host asks to stop: qorAbort at the k-th callback, yes at the
# j-th abort poll, flags (1 keep answering yes, 2 qorAbort again from every
# later callback); then the second list of lies (any operation, any way).
# A seed without the last parts never asks and tells only the first lies.
# edges: None asks for every edge; [] asks for none of the model's (id 0),
# so that the faces mesh their own edges at their size.
def lie_bytes(lies):
    b = u16(len(lies))
    for op, which, kind, number, value, index in lies:
        b += u16(op) + bytes([which]) + u16(kind) + number + value + u16(index)
    return b


def host(model, lies=(), mesh_faces=True, abort=None, edges=None, lies2=(), shape=0, face_edges_first=True):
    b = u16(model)
    b += u16(shape)             # element shape 3 (2: 4)
    b += b'\x01'                # mesher option 5
    b += b'\x01'                # option flags 0x2
    b += u16(0x8000)            # face size within [0.125, 1]
    b += lie_bytes(lies)
    b += u16(0) if edges is None else u16(1) + b'\xff\x00'
    b += u16(0)                 # every face
    b += b'\x01' if mesh_faces else b'\x00'
    if abort is None and (lies2 or not face_edges_first):
        abort = (0, 0, 0)
    if abort is not None:
        callback, poll, flags = abort
        b += u16(callback) + bytes([poll, flags])
    if lies2 or not face_edges_first:
        b += lie_bytes(lies2)
    if not face_edges_first:
        b += b'\x01'            # qorMeshFaces without qorMeshFaceEdges first
    return b


# Operations and ways of lying, as the host target numbers them.
(V_COORD, E_ENDS, E_LENGTH, E_POINT, E_PARAM, E_CURV, E_RADIUS, E_NFACET, E_FACETS, E_FACETPARAMS, E_FACETRADII,
 E_TYPE, E_TOL, F_NLOOPS, F_LOOPIDS, F_LOOPCOUNT, F_LOOPEDGES, F_NLOOPEDGES, F_ALLLOOPEDGES, F_SURFTYPE, F_SIZE,
 F_ELEMTYPE, E_ORDER, V_MOVED, F_FACETNODES, F_FACETUV, F_FACETMESH) = range(27)
SAY_OTHER, BAD_DOUBLE, BAD_INT, UNWRITTEN, COUNT_OFF, ALTERNATE = range(6)


def small(n):                   # an integer 0..7
    return bytes([7, n])


def huge_int():                 # 1000000 and more
    return b'\x06\x00'


def ordinary(x):                # a real in [-32, 32), to 1/1024
    return bytes([10]) + u16(int(round(x * 1024)) + 32768)


def raw(x):                     # any real, bit for bit
    return b'\x08' + struct.pack('<d', x)


ZERO_INT = b'\x00'
NAN = b'\x01'
INF = b'\x02'
ZERO = b'\x00'
TINY = b'\x07'                 # 1e-300
write('host', 'honest-square', host(0))
write('host', 'honest-plate-with-hole', host(1))
write('host', 'honest-annulus-edges-only', host(3, mesh_faces=False))
write('host', 'nan-vertex', host(0, [(0, 0, 0, ZERO_INT, NAN, 0)]))
write('host', 'zero-length-edge', host(2, [(2, 0, 0, ZERO_INT, b'\x00', 0)]))
write('host', 'facet-count-lowered', host(1, [(7, 0, 0, b'\x07\x01', b'\x00', 0)]))
write('host', 'loop-edges-unwritten', host(1, [(16, 0, 3, b'\x00', b'\x00', 0)]))
write('host', 'open-loop', host(2, [(16, 0, 2, b'\x04\x00\x00\x00\x09', b'\x00', 1)]))
write('host', 'parameter-out-of-range', host(3, [(4, 255, 1, ZERO_INT, b'\x05', 0)]))
write('host', 'nan-face-size', host(0, [(20, 255, 0, ZERO_INT, NAN, 0)]))
write('host', 'abort-at-first-callback', host(1, abort=(1, 0, 0)))
write('host', 'abort-in-face-run', host(4, abort=(300, 0, 0), edges=[]))
write('host', 'abort-again-from-every-later-callback', host(1, abort=(40, 0, 2)))
write('host', 'abort-poll-yes-once', host(1, abort=(0, 1, 0)))
write('host', 'abort-poll-yes-from-then-on', host(4, abort=(0, 2, 1), edges=[]))
write('host', 'abort-lying-host', host(1, [(7, 0, 0, b'\x07\x01', b'\x00', 0)], abort=(300, 0, 0)))

# Faces meshing their own edges, honest and lying in the second list.  The
# plate with the square hole (model 1) unless named otherwise.
OWN = dict(edges=[])
write('host', 'own-edges-honest-plate-with-hole', host(1, **OWN))
write('host', 'own-edges-honest-circular-hole', host(4, **OWN))
write('host', 'own-edges-honest-cylinder', host(6, **OWN))
write('host', 'own-edges-honest-three-faces-quads', host(5, shape=2, **OWN))
write('host', 'own-edges-honest-annulus-quads', host(3, shape=2, **OWN))
LIES = [
    # Vertices.
    ('vertex-at-origin', 1, (V_MOVED, 1, COUNT_OFF, ZERO_INT, ZERO, 0)),
    ('vertex-unwritten', 1, (V_MOVED, 2, UNWRITTEN, ZERO_INT, ZERO, 0)),
    ('vertex-huge', 1, (V_MOVED, 0, BAD_DOUBLE, ZERO_INT, raw(1e300), 0)),
    ('vertex-nan', 4, (V_MOVED, 2, BAD_DOUBLE, ZERO_INT, NAN, 1)),
    ('vertex-onto-neighbour', 1, (V_MOVED, 0, SAY_OTHER, ZERO_INT, ZERO, 1)),
    ('vertex-off-its-edges-ends', 1, (V_MOVED, 0, BAD_INT, ZERO_INT, ordinary(0.75), 1)),
    ('vertex-moving-between-calls', 1, (V_MOVED, 1, ALTERNATE, ZERO_INT, ordinary(3.0), 0)),
    ('vertex-off-cylinder', 6, (V_MOVED, 0, BAD_INT, ZERO_INT, ordinary(0.5), 2)),
    # Edge lengths and points.
    ('edge-length-nan', 1, (E_LENGTH, 0, SAY_OTHER, ZERO_INT, NAN, 0)),
    ('edge-length-negative', 1, (E_LENGTH, 0, SAY_OTHER, ZERO_INT, ordinary(-5.0), 0)),
    ('edge-length-zero', 1, (E_LENGTH, 0, SAY_OTHER, ZERO_INT, ZERO, 0)),
    ('edge-length-infinite', 1, (E_LENGTH, 0, SAY_OTHER, ZERO_INT, INF, 0)),
    ('edge-length-tiny', 1, (E_LENGTH, 0, SAY_OTHER, ZERO_INT, TINY, 0)),
    ('edge-length-doubling-between-calls', 1, (E_LENGTH, 0, ALTERNATE, ZERO_INT, ZERO, 0)),
    ('edge-point-fails', 1, (E_POINT, 0, SAY_OTHER, small(1), ZERO, 0)),
    ('edge-point-nan', 1, (E_POINT, 0, BAD_DOUBLE, ZERO_INT, NAN, 0)),
    ('edge-point-unwritten', 1, (E_POINT, 0, UNWRITTEN, ZERO_INT, ZERO, 0)),
    ('edge-point-moving-between-calls', 4, (E_POINT, 4, ALTERNATE, ZERO_INT, ordinary(1.5), 1)),
    ('edge-ends-swapping-between-calls', 1, (E_ENDS, 0, ALTERNATE, ZERO_INT, ZERO, 0)),
    # Facets of the face and their (u, v).
    ('facet-node-nan', 1, (F_FACETNODES, 0, BAD_DOUBLE, ZERO_INT, NAN, 3)),
    ('facet-node-nan-cylinder', 6, (F_FACETNODES, 0, BAD_DOUBLE, ZERO_INT, NAN, 4)),
    ('facet-node-id-unknown', 1, (F_FACETNODES, 0, BAD_INT, huge_int(), ZERO, 2)),
    ('facet-nodes-unwritten', 1, (F_FACETNODES, 0, UNWRITTEN, ZERO_INT, ZERO, 0)),
    ('facet-uv-nan', 1, (F_FACETUV, 0, BAD_DOUBLE, ZERO_INT, NAN, 1)),
    ('facet-uv-swapped', 1, (F_FACETUV, 0, SAY_OTHER, ZERO_INT, ZERO, 0)),
    ('facet-uv-all-zero', 1, (F_FACETUV, 0, BAD_INT, ZERO_INT, ZERO, 0)),
    ('facet-uv-folded', 1, (F_FACETUV, 0, COUNT_OFF, ZERO_INT, ZERO, 5)),
    ('facet-uv-unwritten', 1, (F_FACETUV, 0, UNWRITTEN, ZERO_INT, ZERO, 0)),
    ('facet-turned-over', 1, (F_FACETMESH, 0, COUNT_OFF, ZERO_INT, ZERO, 3)),
    ('facet-with-a-corner-twice', 1, (F_FACETMESH, 0, ALTERNATE, ZERO_INT, ZERO, 3)),
    ('facet-corner-unknown', 1, (F_FACETMESH, 0, BAD_INT, huge_int(), ZERO, 4)),
    # Loops.
    ('loop-id-unknown', 1, (F_LOOPIDS, 0, BAD_INT, small(7), ZERO, 0)),
    ('loop-id-of-the-other-loop', 1, (F_LOOPIDS, 0, ALTERNATE, ZERO_INT, ZERO, 2)),
    ('loop-missing-an-edge', 1, (F_LOOPEDGES, 0, COUNT_OFF, b'\x01', ZERO, 0)),
    ('loop-missing-an-edge-between-calls', 1, (F_LOOPEDGES, 0, ALTERNATE, ZERO_INT, ZERO, 1)),
    ('loop-missing-an-edge-square', 0, (F_LOOPEDGES, 0, COUNT_OFF, b'\x01', ZERO, 0)),
]
# Lies the library took for the truth when they were written; their inputs
# wait in findings/ until it refuses them (see findings/README).
FINDINGS = set(open(os.path.join(HERE, 'findings', 'host-lies.txt')).read().split()) \
    if os.path.exists(os.path.join(HERE, 'findings', 'host-lies.txt')) else set()
# The same lies met by qorMeshFaces without qorMeshFaceEdges first.
FACES_ONLY = ['vertex-at-origin', 'vertex-unwritten', 'vertex-huge', 'vertex-onto-neighbour', 'vertex-off-its-edges-ends',
              'vertex-off-cylinder', 'edge-point-unwritten', 'edge-point-moving-between-calls', 'edge-length-nan',
              'edge-point-fails', 'loop-missing-an-edge-square']
LIES += [(name + '-faces-only', model, lie, False) for name, model, lie in LIES if name in FACES_ONLY]
for name, model, lie, *first in LIES:
    data = host(model, lies2=[lie], face_edges_first=first[0] if first else True, **OWN)
    if name in FINDINGS:
        folder = os.path.join(HERE, 'findings', 'host')
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, 'lie-' + name), 'wb') as f:
            f.write(data)
    else:
        write('host', 'lie-' + name, data)
# The closed edges of an honest model meshed without a size.
write('host', 'closed-edge-meshed-without-size', host(4, mesh_faces=False))
