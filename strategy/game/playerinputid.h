#pragma once
// The ids of player-input messages. Every order a player gives travels as
// one message with one of these ids; every client carries it out in
// Vorna::playerInput. In editor mode each message begins with MoveEditor.
//
// Fields are big-endian; unit ids are 4 bytes, floats single precision,
// points two 32-bit ints, lists a 32-bit count and the entries.
enum PlayerInputId {
    MoveMove = 100,        // qint8 attack, QPoint canvas target, list of unit ids
    MoveAttack = 101,      // target id, list of unit ids
    MoveBuild = 102,       // qint32 type, factory id, quint32 owner, qint32 cell x, y
    MoveProduce = 103,     // qint32 type, quint32 owner, factory id, quint32 production id
    MoveStopProduce = 104, // as MoveProduce
    MoveMine = 105,        // harvester id, QPoint canvas position
    MoveRepair = 106,      // quint32 owner, repair facility id, list of unit ids
    MoveRefine = 107,      // quint32 owner, refinery id, list of harvester ids
    MoveStop = 108,        // list of unit ids
    MoveFollow = 109,      // followed id, list of unit ids
    MoveLayMine = 120,     // list of (unit id, qint32 weapon id)
    MoveDropBomb = 121,    // qint32 x, y, list of (unit id, qint32 weapon id)
    MoveTeleport = 150,    // quint32 owner, unit id, qint32 canvas x, y
    MoveRotate = 151,      // quint32 owner, unit id, float rotation
    MoveEditor = 200,      // the editor-mode prefix
    MovePlaceUnit = 201,   // quint32 owner (below 1024 a player index), quint32 type, qint32 cell x, y
    MoveChangeTexMap = 202, // quint32 corners; per corner qint32 x, y, quint32 n, n x (quint32 texture, qint8 alpha)
    MoveChangeHeight = 203 // quint32 corners; per corner qint32 x, y, float height
};
