#pragma once
// Runs of setup and uninstall over the product database: one at a time for
// a product and for an install folder, and the journal of what a run of
// setup changes, on the disk ahead of each change. A run that ends before
// it is done (killed, or the power cut) leaves its journal behind; the next
// run for the same product or folder, setup's or the uninstaller's,
// finishes that run's rollback from it.
//
// Everything lives in <home>/.quor/runs: a lock file per product and per
// folder claimed, holding the claiming process's id, and a journal per run
// of setup, one record a line.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// An absolute path without "." parts and doubled "/": one spelling per place.
std::string run_absolute_path(const std::string& path);
// A hidden name beside a path, for what stood there while the run lasts:
// it still tells what it holds should nothing come to put it back.
std::string run_aside_name(const std::string& path);

// Claims a product (its name, in any case) or an install folder for this
// process, until it gives up its claims or ends. False when another process
// holds it: holder is then that process's id (0 when it cannot be told), or
// -1 when nothing could be claimed (errno tells why).
bool run_claim_product(const char* name, pid_t* holder);
bool run_claim_folder(const char* path, pid_t* holder);
// Gives up every claim of this process.
void run_release_claims();
// The folder in which the runs' notes could not be written, when a claim or
// a journal failed for want of room or rights (errno told why).
std::string run_refused_folder();

// An earlier run whose work this process finished.
struct finished_run {
    long pid = 0;
    std::string product, folder;
    // Its installation was complete: only its kept copies were left to go.
    bool complete = false;
    // It was the uninstaller's removal of the product, which was finished.
    bool removal = false;
    // It was a save of the product's record, which left nothing to tell:
    // only its copy went.
    bool save = false;
    // Its journal (named here) could not be read whole: only the copies it
    // kept aside went back (those its records name, and those found by their
    // names), where their places were free; what it made stays.
    bool damaged = false;
    // A damaged journal that does not tell whose it was, met by a run that
    // holds no install folder: only named; it stays for the next run that
    // holds one.
    bool left = false;
    std::string journal;
    // The records of it that could not be read, as they stand (made fit to
    // be shown).
    std::vector<std::string> unreadable;
    struct failure {
        std::string path;
        std::string kept_as;  // empty: what the run made there could not go
    };
    std::vector<failure> failures;
};
// A journal read back: the run it belongs to and its records, each a list of
// fields (the first names the record). False for text that is no journal
// (what could be read of it is filled in all the same); a last line without
// its end was cut short as it was written, before the change it would have
// told of, and is left out. A record that is none of the known ones, or
// whose fields cannot be right, is kept apart as it stands.
struct run_journal {
    long pid = 0;
    std::string product, folder;
    bool complete = false;   // its installation was complete
    size_t complete_at = 0;  // the records before it came before that
    bool removal = false;    // the uninstaller's removal of the product
    bool save = false;       // a save of the product's record
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> unreadable;
};
bool run_parse_journal(const std::string& text, run_journal* out);

// Finishes every earlier run left unfinished for a product or a folder that
// this process holds: what it kept aside goes back, what it made goes, the
// folders it opened get their modes back, newest first; of a run whose
// installation was complete only the copies it kept aside and what it made
// after that (its scripts' files) go. A kept copy whose place is taken is
// named. A journal that cannot be read whole is finished as far as that is
// safe and named with what could be read of it; one that does not tell whose
// it was is finished by a run that holds an install folder, and named (left
// as it is) by any other.
std::vector<finished_run> run_finish_unfinished();

// This run's journal, begun once its product and install folder are
// claimed. Each note is in the journal before the change it tells of, and
// on the disk too unless it only tells of something made: a change whose
// note could not be written must not be made (errno tells why).
bool run_journal_begin(const char* product, const char* folder);
bool run_journal_active();
// Something is about to be made at path, where nothing stands.
bool run_note_made(const std::string& path);
// What stands at path is about to be moved (or copied) to aside.
bool run_note_kept(const std::string& path, const std::string& aside);
// The user's file at path is to be written in place, its folder taking no
// new name from this user: its bytes are kept in a file of the runs' own
// folder, noted in the journal (with its mode) before the copy is made and
// brought to its name whole, so that the next run gives them back should
// this one stop before it is done. The copy's path in copy; false when
// none could be kept (errno tells why).
bool run_keep_copy(const std::string& path, std::string* copy);
// Gives the file at path the bytes and mode of its kept copy, written in
// place; the copy goes once they are on the disk. False (errno tells why)
// when they could not be written: the copy stays.
bool run_put_back_copy(const std::string& path, const std::string& copy, mode_t mode);
// A folder's mode, about to be changed for a while.
bool run_note_mode(const std::string& folder, mode_t mode);
// What was kept of path is about to go back there: from then on what
// stands at path is no longer the run's own.
bool run_note_restored(const std::string& path);
// The installation is complete: from here on, finishing this run only
// removes the copies it kept aside. Where that cannot be noted the journal
// ends here.
void run_journal_complete();
// The run is over, complete or rolled back: its journal goes.
void run_journal_end();

// The uninstaller is about to remove the product's record (its document,
// folders and link): the journal begun here with the paths that are to go,
// in the order they were made, lets the next run for the product finish the
// removal should this one stop on the way; run_journal_end ends it. False
// when this process does not hold the product or the journal cannot be
// written.
bool run_removal_begin(const char* product, const char* folder, const std::vector<std::string>& paths);
// A save of the product's record by a run that keeps no journal otherwise
// (the uninstaller's): the journal begun here tells of the copy the save
// makes beside the record, so that the next run for the product removes it
// should this one stop; run_journal_end ends it. False when this process
// does not hold the product or the journal cannot be written.
bool run_save_begin(const char* product, const char* folder);

// Creates a new file named prefix and random letters, noted as made: its
// descriptor, open for writing, or -1 (errno tells why).
int run_create_unique(const std::string& prefix, mode_t mode, std::string* name);

// Does op, a change to an entry of path's folder (making, renaming or
// removing it). When the folder, this user's own, refuses it for want of
// its owner write bit (an archive's 0555 folder), the bit is lifted for a
// second try and the mode put back after. op's result, with op's errno.
int run_in_folder_of(const std::string& path, const std::function<int()>& op);
