#pragma once
// Writes our own small .3ds sample models with lib3ds: materials, texture
// coordinates, a node hierarchy and key-frame tracks. The broken set holds
// damaged files for the tests of the model inspector.

#include <string>

namespace vnmodelgen {

// Writes the sample models below dir (made if missing). False on failure.
bool writeSampleModels(const std::string& dir);

// Writes malformed, truncated and out-of-range files below dir.
bool writeBrokenModels(const std::string& dir);

// A file without meshes whose key-frame nodes form one chain, each node the
// child of the one before: the deepest node tree that many nodes make.
bool writeNodeChain(const std::string& path, int nodes);

// A file with about faceCount faces in one mesh, for the benchmark.
bool writeLargeModel(const std::string& path, int faceCount);

// Unit-like models for the sample species: tank.3ds (several meshes, a
// turret turning over four frames, a "teamcolor" mesh, a dummy node) and
// factory.3ds (four stacked parts: construction steps).
bool writeUnitModels(const std::string& dir);

// The other models of the sample species: aircraft.3ds (a team-colour fin)
// and the objects missile.3ds, bomb.3ds, mine.3ds and fragment.3ds.
bool writeSpeciesModels(const std::string& dir);

// A waving grid of about faceCount faces in one mesh (at most 65535 points).
bool writeGridModel(const std::string& path, int faceCount);

// The unit models plus small files for the model loader's cases.
bool writeLoaderFixtures(const std::string& dir);

// Valid models larger than the samples, each in one direction: a long
// animation (the tank over 5000 frames, long_tank.3ds), many meshes (5000
// boxes, each shown by its own node, many_meshes.3ds) and many keys (100
// nodes with 360 position keys each over 360 frames, keyed_nodes.3ds, and a
// skeleton of 60 bones with 200 keys in each of its three tracks over 200
// frames, bones.3ds), and long animations of skeletons whose bones are keyed
// in all three tracks: skeleton_<bones>x<frames>.3ds for 200 x 1100 and
// 200 x 2000 (20 keys a track), 60 x 1250 (a key every frame) and 60 x 10000
// (100 keys a track).
bool writeLargeValidModels(const std::string& dir);

// The sample tank lit by two spot lights that cast projector maps and an
// omni light, as lib3ds writes them: its chunk for a projector map's name
// is too short for the name.
bool writeLitModel(const std::string& path);

// A model of many parts of one kind, each in the order lib3ds keeps them:
// count nodes side by side showing one box, count nodes each below the one
// before, count boxes (one shown by a node) or count materials (the box
// painted with the last). Its one frame places every node.
enum class Many { Nodes, NestedNodes, Meshes, Materials };
bool writeManyModel(const std::string& path, Many many, int count);

// A skeleton of nodes bones (a binary tree, a box each) animated over frames
// frames: each bone's position, rotation and scale track holds keys keys,
// spread evenly from the first frame to the last.
bool writeAnimatedModel(const std::string& path, int nodes, int frames, int keys);

// The sample tank with source meshes that no node shows, as an export may
// leave them in a unit's file: strips of 65534 points each, as many as make
// the file at least bytes long.
bool writeLargeFileModel(const std::string& path, long long bytes);

} // namespace vnmodelgen
