// The bytes as a form file: loaded, page 1 drawn, saved as another file and that loaded again.
// A form the engine saved that it cannot load again is a fault: the save lost the form.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/fdocument.h"
#include "document/fobjlist.h"
#include "fuzzhost.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzhost::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzhost::WriteFile("form.qvm", data, size);
    const std::string saved = fuzzhost::Folder() + "/saved.qvm";
    std::remove(saved.c_str());
    if (path.empty())
        return 0;
    {
        FDOCUMENT doc;
        if (!doc.LoadFormStorage(path))
            return 0;
        fuzzhost::Page page;
        doc.GetMainObjects().DrawPage(&page.Dc(), 1);
        // A new file: no sync is owed to a scratch copy.
        doc.SetCommitToDiskCache(true);
        // The saved file becomes the document's, held until it goes.
        if (!doc.SaveFormStorage(saved))
            return 0;
    }
    FDOCUMENT again;
    if (!again.LoadFormStorage(saved)) {
        std::fprintf(stderr, "a form the engine saved does not load again\n");
        std::abort();
    }
    return 0;
}
