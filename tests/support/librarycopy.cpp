/*
 * Gives a test its own copy of the built forms library by copying the folder and redirecting the
 * program directory to it.
 */
#include "support/librarycopy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/paths/programpaths.h"

LibraryCopy::LibraryCopy()
{
    const char* bin = std::getenv("PELMO_BIN_DIR");
    if (!bin) {
        ADD_FAILURE() << "PELMO_BIN_DIR names the folder the build writes FormsLib to";
        // m_ready stays false, so the destructor leaves the program directory alone.
        return;
    }
    std::filesystem::copy(std::filesystem::path(bin) / "FormsLib", m_dir.File("FormsLib"),
                          std::filesystem::copy_options::recursive);
    paths::SetProgramDirectory(m_dir.Path());
    m_ready = true;
}

LibraryCopy::~LibraryCopy()
{
    if (m_ready)
        paths::SetProgramDirectory("");
}
