// The sample forms library: which forms it holds and how each is built through the engine's
// own writer. The build writes it beside the program as FormsLib/<category>/<name>.<style>.
#pragma once

#include <string>
#include <vector>

namespace sampleforms {

enum class Paper { A4, Letter };

struct SampleForm {
    std::string category;  // directory name
    std::string name;      // file title
    Paper paper;
    bool landscape;
};

const std::vector<SampleForm>& Catalogue();
const std::vector<std::string>& Styles();  // file extensions, without the dot

// Writes every form of the catalogue in every style below root (made when missing).
// Answers false, with a line on stderr, when a form could not be written.
bool WriteLibrary(const std::string& root);

}  // namespace sampleforms
