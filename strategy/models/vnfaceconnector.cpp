/*
 * Tries to chain triangles so that each new one shares an edge with the one before it, and falls
 * back to plain list order when the search fails or its chain is too short. The public entry
 * builds the adjacency table once and then starts the recursive search without a node. Each level
 * of the recursion places one face, and the links and relevant points that later levels read are
 * kept in the nodes themselves. On success the found list is put together while the calls return;
 * on failure a level undoes its own links before it tries the next candidate.
 */
#include "vnfaceconnector.h"

#include "vndebug.h"
#include "vnmeshlod.h"

#include <GL/gl.h>
#include <algorithm>
#include <vector>

// Depth of the running search, shared by the whole class: the public entry sets it to 0, so two
// searches must not overlap.
int VnFaceConnector::mDepth = 0;

VnAdjacentDataBase::VnAdjacentDataBase(const QList<VnFaceNode*>& nodes) : mAllNodes(nodes)
{
    // Only nodes sharing a point can be adjacent: index them by point so the
    // table is not built by comparing every pair. The lists still come out in
    // node-list order: earlier neighbours are appended while those are
    // processed, later ones in ascending position below.
    QHash<int, std::vector<int>> byPoint;
    for (int i = 0; i < nodes.count(); i++) {
        // Each node gets its entry up front. The operator[] calls below therefore never insert
        // while listA refers into the table, and a node without neighbours still has an empty
        // list.
        mAdjacent.insert(nodes[i], QList<VnFaceNode*>());
        for (int k = 0; k < 3; k++)
            byPoint[nodes[i]->face()->pointIndex[k]].push_back(i);
    }
    std::vector<int> later;
    for (int a = 0; a < nodes.count(); a++) {
        VnFaceNode* nodeA = nodes[a];
        later.clear();
        for (int k = 0; k < 3; k++) {
            for (int b : byPoint.value(nodeA->face()->pointIndex[k])) {
                // Looking only at later positions tests each pair once; a match is then entered in
                // both lists.
                if (b > a)
                    later.push_back(b);
            }
        }
        // Two faces sharing an edge meet under both of its points, so position 3 may arrive as 3,
        // 3. Sorting and removing repeats leaves one test per pair, in list order.
        std::sort(later.begin(), later.end());
        later.erase(std::unique(later.begin(), later.end()), later.end());
        QList<VnFaceNode*>& listA = mAdjacent[nodeA];
        for (int b : later) {
            VnFaceNode* nodeB = nodes[b];
            if (nodeB == nodeA || listA.contains(nodeB))
                continue;
            if (nodeA->isAdjacent(nodeB)) {
                listA.append(nodeB);
                mAdjacent[nodeB].append(nodeA);
            }
        }
    }
}

namespace {

void unlinkAll(const QList<VnFaceNode*>& nodes)
{
    for (VnFaceNode* node : nodes) {
        node->setNext(nullptr);
        node->setPrevious(nullptr);
    }
}

void clearNode(VnFaceNode* node)
{
    node->setNext(nullptr);
    node->setPrevious(nullptr);
    node->setRelevantPoint(-1);
}

// The first node of a strip draws (corner not shared with the second face,
// the other shared corner, the shared corner i).
void packFirstNode(VnFaceNode* c, int i)
{
    VnFaceNode* next = c->next();
    if (!next)
        return;
    // With i = 2, first face (4, 5, 6) and second face (6, 5, 7), corner 0 (point 4) is not shared
    // and corner 1 (point 5) is, so first = 0 and second = 1.
    int first = -1;
    int second = -1;
    for (int j = 0; j < 3; j++) {
        if (j == i)
            continue;
        if (next->findPoint(c->face()->pointIndex[j]) < 0)
            first = j;
        else
            second = j;
    }
    if (first < 0 || second < 0) {
        VN_ERROR() << "invalid points: " << first << " " << second << endl;
        return;
    }
    // Two bits per corner: the example gives 0 * 16 + 1 * 4 + 2 = 6. The three corners differ, so
    // the smallest packed value is 6 and cannot be taken for a plain corner 0 to 2; the low two
    // bits give back i.
    c->setRelevantPoint(first * 16 + second * 4 + i);
}

} // namespace

int VnFaceConnector::connectNodes(const QList<VnFaceNode*>& nodes, VnFaceNode*& first)
{
    if (first) {
        unlinkAll(nodes);
        first = nullptr;
    }
    if (nodes.isEmpty()) {
        VN_ERROR() << "no nodes for mesh" << endl;
        return GL_TRIANGLES;
    }
    VnAdjacentDataBase db(nodes);
    QList<VnFaceNode*> rest = nodes;
    QList<VnFaceNode*> found;
    mDepth = 0;
    const bool ok = connectNodes(&db, &rest, &found, nullptr);
    if (ok && !found.isEmpty()) {
        VnFaceNode* start = found.first();
        while (start->previous())
            start = start->previous();
        // A strip needs at least three nodes; a chain of one or two goes to the list-order
        // fallback below.
        if (start->next() && start->next()->next()) {
            first = start;
            return GL_TRIANGLE_STRIP;
        }
        VN_ERROR(100) << "oops - first node has no next node!" << endl;
    } else if (ok) {
        VN_ERROR(100) << "no connected nodes" << endl;
    }

    first = chainInOrder(nodes);
    return GL_TRIANGLES;
}

VnFaceNode* VnFaceConnector::chainInOrder(const QList<VnFaceNode*>& nodes)
{
    unlinkAll(nodes);
    VnFaceNode* previous = nullptr;
    for (VnFaceNode* node : nodes) {
        if (previous)
            node->setPrevious(previous);
        previous = node;
    }
    return nodes.isEmpty() ? nullptr : nodes.first();
}

bool VnFaceConnector::connectNodes(const VnAdjacentDataBase* db, QList<VnFaceNode*>* nodes,
                                   QList<VnFaceNode*>* found, VnFaceNode* node)
{
    // The guard lowers the depth on every return path, including those inside the loop.
    struct DepthGuard {
        DepthGuard() { mDepth++; }
        ~DepthGuard() { mDepth--; }
    } guard;
    // Reaching the limit counts as success: with maxDepth 10 the eleventh nested call returns true
    // and the ten nodes placed so far form the chain.
    if (mDepth > maxDepth)
        return true;
    if (nodes->isEmpty())
        return true;
    if (!found->isEmpty()) {
        VN_ERROR() << "found must be empty" << endl;
        return false;
    }
    if (node && nodes->contains(node)) {
        VN_ERROR() << "list shouldn't contain that node" << endl;
        return false;
    }

    const QList<VnFaceNode*> candidates = node ? db->adjacentNodes(node) : db->allNodes();
    QList<VnFaceNode*> rest = *nodes;
    for (VnFaceNode* c : candidates) {
        if (!rest.contains(c))
            continue;
        if (!node) {
            // Any corner of the first face may be the one the strip leaves through, so all three
            // are tried before the face is given up.
            for (int i = 0; i < 3; i++) {
                c->setRelevantPoint(i);
                rest.removeOne(c);
                QList<VnFaceNode*> inner;
                const bool ok = connectNodes(db, &rest, &inner, c);
                rest.append(c);
                if (ok) {
                    *found = inner;
                    found->prepend(c);
                    packFirstNode(c, i);
                    return true;
                }
            }
            clearNode(c);
            continue;
        }

        // The relevant point is the vertex the strip added last, so the next face has to contain
        // it.
        const int o = node->relevantPoint();
        if (o < 0) {
            VN_ERROR() << "negative relevant (node) point" << endl;
            continue;
        }
        const int oc = c->findPoint(node->face()->pointIndex[o]);
        if (oc < 0)
            continue;
        int relevant = -1;
        if (VnFaceNode* previous = node->previous()) {
            const int t = previous->relevantPoint();
            if (t < 0) {
                VN_ERROR() << "negative relevant (previous) point" << endl;
                continue;
            }
            // The previous node of the second node is the first node, whose
            // value is still the plain corner while the search runs.
            const int tc = c->findPoint(previous->face()->pointIndex[t > 2 ? t & 3 : t]);
            if (tc < 0)
                continue;
            if (oc == tc) {
                VN_ERROR() << "node and previous point are the same point!" << endl;
                continue;
            }
            // The corners 0, 1 and 2 add up to 3, so the one left over is the difference: oc = 0
            // and tc = 2 give 1.
            relevant = 3 - oc - tc;
        } else {
            // Without a previous node, node is the first face, and c's new vertex is the corner
            // that face lacks: for (4, 5, 6) followed by (6, 5, 7) it is corner 2, point 7.
            for (int j = 0; j < 3; j++) {
                if (j == oc || node->findPoint(c->face()->pointIndex[j]) >= 0)
                    continue;
                if (relevant >= 0)
                    vnError() << "oops" << endl;
                relevant = j;
            }
            if (relevant < 0) {
                VN_ERROR() << "no relevant point found" << endl;
                continue;
            }
        }
        // Corner and link must be set before the recursive call, which reads them to choose the
        // face after c.
        c->setRelevantPoint(relevant);
        node->setNext(c);
        rest.removeOne(c);
        QList<VnFaceNode*> inner;
        if (connectNodes(db, &rest, &inner, c)) {
            *found = inner;
            found->prepend(c);
            VN_WARNING() << "next node found (call " << mDepth << ")" << endl;
            return true;
        }
        clearNode(c);
        node->setNext(nullptr);
        // Going to the end of rest does no harm: rest is only tested for membership and emptiness,
        // and the order of trial comes from the table.
        rest.append(c);
    }
    return false;
}
