"""Reads a GraphML file with networkx and prints its nodes and edges as JSON, for the export test."""
import json
import sys

import networkx

graph = networkx.read_graphml(sys.argv[1])
print(json.dumps({
    "directed": graph.is_directed(),
    "nodes": {node: data for node, data in graph.nodes(data=True)},
    "edges": [{"ends": sorted([u, v]), **data} for u, v, data in graph.edges(data=True)],
}, ensure_ascii=False))
