// The chunk check that runs before lib3ds reads a file.
#include "vn3dsfilecheck.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

QByteArray word(quint16 v)
{
    QByteArray b;
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
    return b;
}

QByteArray dword(quint32 v)
{
    return word(quint16(v & 0xffff)) + word(quint16(v >> 16));
}

QByteArray chunk(quint16 id, const QByteArray& body)
{
    return word(id) + dword(quint32(body.size() + 6)) + body;
}

QByteArray points(quint16 count)
{
    return chunk(0x4110, word(count) + QByteArray(count * 12, '\0'));
}

QByteArray faces(std::initializer_list<quint16> indices)
{
    QByteArray body = word(quint16(indices.size() / 3));
    int n = 0;
    for (quint16 i : indices) {
        body += word(i);
        if (++n % 3 == 0) {
            body += word(0); // face flags
        }
    }
    return chunk(0x4120, body);
}

QByteArray file(const QByteArray& mesh, const QByteArray& keyframes = QByteArray())
{
    const QByteArray object = chunk(0x4000, QByteArray("box", 4) + chunk(0x4100, mesh));
    return chunk(0x4D4D, chunk(0x3D3D, object) + keyframes);
}

QByteArray track(quint32 keys, int keyBytes)
{
    const QByteArray body = word(0) + dword(0) + dword(0) + dword(keys) + QByteArray(keyBytes, '\0');
    return chunk(0xB000, chunk(0xB002, chunk(0xB020, body)));
}

// An object node with its id and its parent's id, as lib3ds writes it.
QByteArray node(quint16 id, quint16 parent)
{
    const QByteArray header = chunk(0xB010, QByteArray("box", 4) + word(0) + word(0) + word(parent));
    return chunk(0xB002, chunk(0xB030, word(id)) + header);
}

QByteArray keyframes(const QByteArray& nodes)
{
    return chunk(0xB000, nodes);
}

} // namespace

TEST(Vn3dsFileCheck, Table)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
        const char* error;
    } cases[] = {
        { "good mesh", file(points(3) + faces({ 0, 1, 2 })), true, "" },
        { "faces before points", file(faces({ 0, 1, 2 }) + points(3)), true, "" },
        { "index past the points", file(points(3) + faces({ 0, 1, 3 })), false, "face point index 3 past the 3 points" },
        { "faces without points", file(faces({ 0, 0, 0 })), false, "past the 0 points" },
        { "empty", QByteArray(), false, "too short" },
        { "other file", QByteArray("GIF89a-------"), false, "not a .3ds file" },
        { "truncated", file(points(3)).left(30), false, "truncated file" },
        { "point count past its chunk", file(chunk(0x4110, word(50) + QByteArray(12, '\0'))), false, "longer than its chunk" },
        { "child longer than parent", chunk(0x4D4D, word(0x3D3D) + dword(100)), false, "broken chunk 0x3d3d" },
        { "good track", file(points(1), track(2, 12)), true, "" },
        { "huge key count", file(points(1), track(0xFFFFFFFFu, 12)), false, "track with 4294967295 keys" },
        { "node tree", file(points(1), keyframes(node(1, 0xFFFF) + node(2, 1) + node(3, 2))), true, "" },
        { "nodes naming each other", file(points(1), keyframes(node(1, 2) + node(2, 1))), true, "" },
        { "node without id", file(points(1), keyframes(node(0xFFFF, 0xFFFF))), true, "" },
        { "node is its own parent", file(points(1), keyframes(node(4, 1) + node(5, 5))), false, "node 5 names itself as its parent" },
        { "node header cut short", file(points(1), keyframes(chunk(0xB002, chunk(0xB010, QByteArray("box", 4) + word(0))))), false, "broken node header" },
        { "node id cut short", file(points(1), keyframes(chunk(0xB002, chunk(0xB030, QByteArray(1, '\0'))))), false, "node id chunk too short" },
        { "object name without end", chunk(0x4D4D, chunk(0x3D3D, chunk(0x4000, QByteArray("abc", 3)))), false, "name without end" },
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(Vn3dsFileCheck::checkBytes(c.bytes, &error), c.ok) << c.name;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.error))) << c.name << ": " << error.toStdString();
    }
}
