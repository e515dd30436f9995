// A private copy of the sample forms library that the build wrote, made the program's
// directory for the copy's lifetime: other test programs open the built library's forms at
// the same time.
#pragma once

#include "support/tempdir.h"

class LibraryCopy {
public:
    // Fails the test (and leaves the program directory as it was) when the build's folder is
    // not named by PELMO_BIN_DIR.
    LibraryCopy();
    ~LibraryCopy();
    LibraryCopy(const LibraryCopy&) = delete;
    LibraryCopy& operator=(const LibraryCopy&) = delete;

    bool Ready() const { return m_ready; }
    TempDir& Dir() { return m_dir; }

private:
    TempDir m_dir;
    bool m_ready = false;
};
