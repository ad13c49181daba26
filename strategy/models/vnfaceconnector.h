#pragma once
// Orders the face nodes of one level of detail into a triangle strip by a
// bounded backtracking search over the table of edge-sharing faces.
#include <QHash>
#include <QList>

class VnFaceNode;

// For each node, the nodes whose faces share at least two point indices with
// its face, in the order of the node list it was built from.
class VnAdjacentDataBase
{
public:
    explicit VnAdjacentDataBase(const QList<VnFaceNode*>& nodes);

    const QList<VnFaceNode*>& allNodes() const { return mAllNodes; }
    QList<VnFaceNode*> adjacentNodes(VnFaceNode* node) const { return mAdjacent.value(node); }

private:
    QList<VnFaceNode*> mAllNodes;
    QHash<VnFaceNode*, QList<VnFaceNode*>> mAdjacent;
};

class VnFaceConnector
{
public:
    // Chains the nodes (a strip when the search succeeds, else the list order
    // as separate triangles) and returns the GL primitive of the chain.
    static int connectNodes(const QList<VnFaceNode*>& nodes, VnFaceNode*& first);

    // The recursive search: places one more node after node (or the first
    // node when node is null). Chains hold at most maxDepth nodes.
    static bool connectNodes(const VnAdjacentDataBase* db, QList<VnFaceNode*>* nodes, QList<VnFaceNode*>* found,
                             VnFaceNode* node);

    // Unlinks the nodes and chains them in list order; the first node.
    static VnFaceNode* chainInOrder(const QList<VnFaceNode*>& nodes);

    static const int maxDepth = 10;

private:
    static int mDepth;
};
