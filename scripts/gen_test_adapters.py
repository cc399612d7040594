#!/usr/bin/env python3
"""Writes the adapter bases of the test doubles (tests/host/<Name>Adapter.h)
from the mesh-geometry, space-strategy and triangle-map interface headers.

A test double derives from the adapter of its interface and overrides only
what its test needs.  Every other operation answers as an operation a class
does not build (code 3), or, where the face, edge or volume classes give a
plain answer for it, that answer.  Operations every double has to give
(identity, dimension, list removal) stay pure.

usage: scripts/gen_test_adapters.py [REPO_ROOT]
"""
import os
import re
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
OUT = os.path.join(ROOT, 'tests', 'host')

# Interface -> its header, relative to the repository root.
HEADERS = {name: os.path.join('src', 'meshgeometry', 'ind', name + '.h') for name in [
    'IMeshGeometry', 'IMeshFace', 'IMeshEdge', 'ISuperMeshEdge', 'IMeshVolume', 'ISuperMeshEdgeClan',
    'IMeshLoop', 'IMeshVertex', 'IMeshNodeLoopFamily', 'IMeshNodeLoop']}
HEADERS['ISpaceStrategy'] = os.path.join('src', 'mesh2d', 'ind', 'ISpaceStrategy.h')
HEADERS['ITriangleMap'] = os.path.join('src', 'SizeControl', 'ind', 'ITriangleMap.h')
HEADERS['IFace'] = os.path.join('src', 'geometry', 'ind', 'IFace.h')

# Interface -> operations every double defines itself.
KEEP_PURE = {
    "IMeshGeometry": [
        "queryDimension",
        "removeNode",
        "removeElement",
        "deleteNode",
        "deleteElement"
    ],
    "IMeshFace": [
        "queryId",
        "queryAppId"
    ],
    "IMeshEdge": [
        "queryId",
        "queryAppId"
    ],
    "ISuperMeshEdge": [
        "queryId"
    ],
    "IMeshVolume": [
        "queryId",
        "queryAppId"
    ],
    "ISuperMeshEdgeClan": [
        "queryId"
    ],
    "IMeshLoop": [],
    "IMeshVertex": [
        "queryId",
        "queryAppId",
        "queryDisplayId"
    ],
    "IMeshNodeLoopFamily": [
        "queryId"
    ],
    "IMeshNodeLoop": [],
    "ITriangleMap": [
        "GetNumNodes",
        "GetNumTriangles",
        "FindNodes3d",
        "GetNodeNormals",
        "GetNodeIds",
        "GetNodeParam"
    ]
}

# Interface -> operation -> body for the operations whose shared answer is not code 3.
BODIES = {
    "ISpaceStrategy": {
        "queryFidelity": "{ return 1.0; }"
    },
    "ITriangleMap": {
        "isExcludedFromFit": "{ return false; }"
    },
    "IMeshGeometry": {
        "forgetMesh": "{\n        if (NodeList* pzNodes = getNodeList())\n            pzNodes->clear();\n        if (MeshElementList* pzElements = getElementList())\n            pzElements->clear();\n    }"
    },
    "IMeshFace": {
        "isSplitSubFace": "{ return false; }",
        "hasHostPairing": "{ return false; }",
        "queryFilletMeshKind": "{ return -1; }",
        "hasHostMarker": "{ return false; }",
        "hasNeighbourMarker": "{ return false; }",
        "isSeamFace": "{\n        std::vector<IMeshEdge*> seams;\n        CUtilMeshFace::getSeamMasterEdges(this, seams);\n        return static_cast<int>(seams.size());\n    }",
        "queryLabel": "{ return queryAppId(); }",
        "queryRepairKind": "{ return 0; }",
        "queryNumChildFaces": "{ return 0; }",
        "getChildFaces": "{ return 0; }",
        "isPeriodic": "{ return false; }",
        "queryMedialObject": "{ return nullptr; }",
        "hasSeamCut": "{ return (queryAttributeFlags() & 0x200) != 0; }",
        "requestRetry": "{\n        if (m_iPlanarRetryMark == 0)\n            m_iPlanarRetryMark = 1;\n    }",
        "isRetryPending": "{ return m_iPlanarRetryMark == 1; }",
        "consumeRetry": "{\n        if (m_iPlanarRetryMark == 1)\n            m_iPlanarRetryMark = 0;\n    }",
        "queryMappedFallback": "{ return m_iMappedFallback; }",
        "setMappedFallback": "{ m_iMappedFallback = state; }",
        "queryHostMeshControls": "{\n        if (first != nullptr)\n            *first = 0;\n        if (second != nullptr)\n            *second = 0;\n    }",
        "queryHostMeshType": "{ return false; }",
        "isShapedBlock": "{ return false; }",
        "hasBlockMarkA": "{ return false; }",
        "hasBlockMarkB": "{ return false; }",
        "clearBlockMarkA": "{}",
        "isImprintKind2": "{ return false; }",
        "isImprintKind4": "{ return false; }",
        "isImprintKind5": "{ return false; }",
        "isImprintKind6": "{ return false; }",
        "hasCircleImprint": "{ return false; }",
        "isStripFace": "{ return false; }",
        "hasConstraintRecords": "{ return false; }",
        "querySeedPoint": "{ return false; }",
        "queryPreferredDirection": "{ return 1; }",
        "queryImprintValues": "{ return 0; }",
        "queryMappedBoundary": "{ return 0; }",
        "verifyTessellationMaps": "{}"
    },
    "IMeshEdge": {
        "isRepairEdge": "{ return false; }"
    },
    "IMeshVolume": {
        "queryElemSizeReductionFactor": "{ return 1.0; }",
        "queryElemSizeReductionCount": "{ return 0; }"
    },
    "IFace": {
        "querySurfaceFlag": "{ return false; }",
        "queryHostFaceFlag": "{ return false; }"
    }
}

EXTRA_INCLUDES = {'IMeshFace': ['<cstdint>', '<vector>', '"CUtilMeshFace.h"']}
MEMBERS = {'IMeshFace': ['int m_iPlanarRetryMark = 0;', 'int m_iMappedFallback = 0;']}


def class_body(text, cls):
    m = re.search(r'^class\s+' + cls + r'\b[^;{]*\{', text, re.M)
    start = m.end()
    depth = 1
    i = start
    while depth:
        if text[i] == '{':
            depth += 1
        elif text[i] == '}':
            depth -= 1
        i += 1
    return start, i - 1


def operations(text, cls):
    """(name, signature without 'virtual' and '= 0') of each pure operation, in order."""
    bs, be = class_body(text, cls)
    out = []
    for m in re.finditer(r'\bvirtual\b', text[bs:be]):
        s = bs + m.start()
        ls = text.rfind('\n', 0, s) + 1
        if '//' in text[ls:s]:
            continue
        i = s
        depth = 0
        while True:
            c = text[i]
            if c == '(':
                depth += 1
            elif c == ')':
                depth -= 1
            elif depth == 0 and c in ';{':
                break
            i += 1
        sig = re.sub(r'\s+', ' ', text[s:i].strip())
        name = re.search(r'(~?\w+)\s*\(', sig).group(1)
        if name.startswith('~'):
            continue
        if not sig.endswith('= 0'):
            sys.exit(f'{cls}::{name} is not pure: every operation of the interface should be')
        sig = sig[len('virtual '):-len('= 0')].strip()
        out.append((name, sig))
    return out


def unnamed(sig):
    """The signature with its parameter names commented out (for a body that
    does not read them)."""
    open_at = sig.index('(')
    depth = 0
    for i in range(open_at, len(sig)):
        if sig[i] == '(':
            depth += 1
        elif sig[i] == ')':
            depth -= 1
            if depth == 0:
                close_at = i
                break
    params = sig[open_at + 1:close_at]
    if not params.strip():
        return sig
    parts, depth, cur = [], 0, ''
    for c in params:
        if c in '(<[':
            depth += 1
        elif c in ')>]':
            depth -= 1
        if c == ',' and depth == 0:
            parts.append(cur)
            cur = ''
        else:
            cur += c
    parts.append(cur)
    out = []
    for part in parts:
        m = re.match(r'^(.*?[\s*&])(\w+)(\s*(?:\[[^\]]*\])?\s*(?:=.*)?)$', part.strip())
        if m and m.group(1).strip() and m.group(2) not in ('int', 'double', 'bool', 'char', 'void', 'long',
                                                            'unsigned', 'short', 'float', 'const'):
            out.append(f'{m.group(1)}/*{m.group(2)}*/{m.group(3)}')
        else:
            out.append(part.strip())
    return sig[:open_at + 1] + ', '.join(out) + sig[close_at:]


def adapter(cls):
    name = cls[1:] + 'Adapter'
    text = open(os.path.join(ROOT, HEADERS[cls])).read()
    ops = operations(text, cls)
    keep = set(KEEP_PURE.get(cls, []))
    bodies = BODIES.get(cls, {})
    lines = [
        f'// Generated by scripts/gen_test_adapters.py from {cls}.h; regenerate, do not edit.',
        f'// Base of the test doubles of {cls}: an operation a double does not',
        '// override answers code 3 (not built), or the plain answer the library\'s',
        '// classes give for it.',
        f'#ifndef QORHOST_{name.upper()}_H',
        f'#define QORHOST_{name.upper()}_H',
        '',
    ]
    for inc in EXTRA_INCLUDES.get(cls, []):
        lines.append(f'#include {inc}')
    lines += [f'#include "{cls}.h"', '#include "qor_error.h"', '', 'namespace qorhost {', '',
              f'class {name} : public {cls} {{', 'public:']
    for op, sig in ops:
        if op in keep:
            continue
        body = bodies.get(op)
        if body is None:
            body = '{ QOR_NOT_YET_BUILT(); }'
            sig = unnamed(sig)
        lines.append(f'    {sig} override {body}')
    if cls in MEMBERS:
        lines += ['', 'protected:'] + ['    ' + m for m in MEMBERS[cls]]
    lines += ['};', '', '}  // namespace qorhost', '', '#endif', '']
    path = os.path.join(OUT, name + '.h')
    with open(path, 'w') as f:
        f.write('\n'.join(lines))
    return path


if __name__ == '__main__':
    for cls in HEADERS:
        print(os.path.relpath(adapter(cls), ROOT))
