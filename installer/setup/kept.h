#pragma once
// What an installation replaces or removes stays on the disk until the
// installation succeeds: it is moved aside in its own folder (so in the same
// file system, by a rename), put back by the rollback, and removed once the
// installation is complete. The run's journal (runs.h) tells of each move
// before it is made, and of everything the run makes, so that a run killed
// on the way is rolled back by the next one.
#include <string>

// Makes room at path for something the run is about to create: what stands
// there (unless it is a folder) is moved aside, or removed when this run
// made it. False, with a warning and the system's error in errno, when it
// could not be moved.
bool make_room(const char* path);
// The same without the warning.
bool move_out_of_the_way(const char* path);
// The run is about to make something at path: noted in the run's journal
// when nothing stands there. False (errno set) when the note could not be
// written: the thing must not be made then.
bool about_to_make(const char* path);
// The run made something at path: making room there later removes it.
void note_made(const char* path);
// Whether the run made what stands at path.
bool made_by_this_run(const char* path);
// The run wrote the file it records at link through the user's link there,
// into target: what the run made is the target, and the link stays the
// user's.
void note_written_through(const char* link, const char* target);
// The user's file at path, written through the user's link, stands in a
// folder this user may not change, so it cannot be moved aside: a copy of
// its bytes and mode is kept in the run's own folder instead (noted in the
// journal first), and the file is written in place. False, with a
// warning and the system's error in errno, when no copy could be kept.
bool keep_copy_to_write_in_place(const char* path);
// Whether the run writes the file at path in place over a copy it keeps:
// the rollback gives it its bytes back instead of removing it.
bool written_in_place(const char* path);
// The file the run made for what it records at path: the target of a
// user's link it wrote through, else path itself.
std::string made_file_for(const char* path);
// Puts back what was moved aside, newest first, over whatever the run left
// at its path (a copy's bytes into its file); each one that cannot go back
// is named in a warning.
void put_back_kept();
// The installation succeeded: what was moved aside goes.
void drop_kept();
// Forgets what this process noted, for a new installation in the same
// process.
void forget_kept();
