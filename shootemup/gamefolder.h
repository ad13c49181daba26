#pragma once
#include <string>

// Where gorlax runs. The game reads ./images, ./sound and ./cfg from its
// working folder and writes its key bindings and high scores into ./cfg.
// An installed gorlax started elsewhere (from a menu, from the user's home)
// plays in a folder of the user's own, which links the installed images,
// sounds and level files and keeps the files the game writes, so nothing is
// written into the installed tree. Installed with the user's own prefix
// (~/.local), the installed data folder is that folder and holds no links.

// Whether a folder holds a game: its images, sounds and configuration.
bool holdsGame(const std::string& folder);

// Whether two paths name the same folder.
bool sameFolder(const std::string& a, const std::string& b);

// Makes the user's game folder for the installed data, or brings it up to
// date with them: a link to each entry of the data folder, and for the
// configuration a folder of its own with a link to each of its files. A file
// or folder of the user's own where a link would go is kept; no link that
// leads back to itself is made, and a data folder that is the user's game
// folder is left as it is. False, with a message, when the folder cannot be
// made.
bool prepareUserGameFolder(const std::string& dataFolder, const std::string& userFolder);

// Removes the links of a game folder (and of its cfg) that lead back to
// themselves, which earlier versions made where the installed data folder
// was the user's game folder: they hide the game's files from the game and
// stop an install. Says so and returns how many went.
int mendGameFolder(const std::string& folder);

// The folder the game's data are installed in for a program installed in
// programFolder.
std::string installedDataFolder(const std::string& programFolder);

// The game's data installed beside the program, or an empty string when
// there are none (as for the program in the build tree).
std::string installedGameFolder();

// The user's game folder: "gorlax" in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share); empty when there is no home.
std::string userGameFolder();

// Changes to the folder the game runs in: none when the working folder holds
// a game or nothing is installed; else the user's game folder (mended
// first), or the installed data folder itself when that cannot be made.
void enterGameFolder();
