#include "platform/storage/gsftree.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/storage/gsfcheck.h"

namespace stg {

namespace {

struct GUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <class T>
using GPtr = std::unique_ptr<T, GUnref>;

void InitGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

GPtr<GsfInfile> OpenInfile(const uint8_t* data, size_t size, GPtr<GsfInput>* input)
{
    InitGsf();
    input->reset(gsf_input_memory_new(data, gsf_off_t(size), FALSE));
    if (!*input)
        return nullptr;
    GError* error = nullptr;
    GPtr<GsfInfile> ole(gsf_infile_msole_new(input->get(), &error));
    if (error)
        g_error_free(error);
    return ole;
}

}  // namespace

StgResult ReadCompoundTree(uint8_t* data, size_t size, StorageNode& root)
{
    // libgsf walks the directory recursively and trusts parts of it; a damaged directory
    // is turned away before libgsf sees it.
    if (!CheckCompoundLayout(data, size))
        return StgResult::InvalidFormat;
    GPtr<GsfInput> input;
    GPtr<GsfInfile> ole = OpenInfile(data, size, &input);
    if (!ole)
        return StgResult::InvalidFormat;
    gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(ole.get()), root.clsid.data());

    // In a sound file every stream sector belongs to one stream, so the streams cannot
    // hold more bytes than the file; this also bounds what a hostile file makes us allocate.
    uint64_t budget = size;
    struct Pending {
        GPtr<GsfInfile> dir;
        StorageNode* node;
    };
    std::vector<Pending> work;
    work.push_back({std::move(ole), &root});
    while (!work.empty()) {
        Pending pending = std::move(work.back());
        work.pop_back();
        GsfInfile* dir = pending.dir.get();
        int count = gsf_infile_num_children(dir);
        if (count < 0)
            return StgResult::InvalidFormat;
        for (int i = 0; i < count; ++i) {
            // Each lookup by index walks libgsf's list of children; the name comes from
            // the child rather than from a second walk.
            GPtr<GsfInput> child(gsf_infile_child_by_index(dir, i));
            if (!child)
                return StgResult::InvalidFormat;
            const char* rawName = gsf_input_name(child.get());
            if (!rawName)
                return StgResult::InvalidFormat;
            std::string name(rawName);
            std::string key;
            if (!CheckName(name, NameUse::Lookup, &key) || pending.node->children.count(key))
                return StgResult::InvalidFormat;
            if (gsf_infile_num_children(GSF_INFILE(child.get())) >= 0) {
                auto node = StorageNode::MakeStorage(std::move(name));
                gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(child.get()), node->clsid.data());
                StorageNode* raw = node.get();
                pending.node->children.emplace(std::move(key), std::move(node));
                work.push_back({GPtr<GsfInfile>(GSF_INFILE(child.release())), raw});
                continue;
            }
            gsf_off_t length = gsf_input_size(child.get());
            if (length < 0 || uint64_t(length) > budget)
                return StgResult::InvalidFormat;
            budget -= uint64_t(length);
            auto node = StorageNode::MakeStream(std::move(name));
            // Read in chunks without a buffer of our own: where the sectors lie in a row
            // libgsf hands out the bytes in place, so they are copied once.
            std::vector<uint8_t>& contents = node->bytes.Mutable();
            contents.reserve(size_t(length));
            for (size_t left = size_t(length); left > 0;) {
                size_t chunk = std::min<size_t>(left, 1 << 16);
                const guint8* bytes = gsf_input_read(child.get(), chunk, nullptr);
                if (!bytes)
                    return StgResult::InvalidFormat;
                contents.insert(contents.end(), bytes, bytes + chunk);
                left -= chunk;
            }
            pending.node->children.emplace(std::move(key), std::move(node));
        }
    }
    return StgResult::Ok;
}

bool ProbeCompoundTree(uint8_t* data, size_t size)
{
    if (!CheckCompoundLayout(data, size))
        return false;
    GPtr<GsfInput> input;
    return OpenInfile(data, size, &input) != nullptr;
}

namespace {

bool WriteTree(const StorageNode& root, GsfOutput* sink)
{
    GPtr<GsfOutfile> ole(gsf_outfile_msole_new(sink));
    if (!ole)
        return false;
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole.get()), root.clsid.data());

    bool ok = true;
    std::vector<GPtr<GsfOutput>> storages;  // closed after all their contents are written
    std::vector<std::pair<GsfOutfile*, const StorageNode*>> work{{ole.get(), &root}};
    std::vector<std::pair<GsfMSOleSortingKey*, const StorageNode*>> order;
    while (!work.empty() && ok) {
        auto [dir, node] = work.back();
        work.pop_back();
        // libgsf keeps each storage's children in a sorted list and walks it on every
        // insertion; handing them over in descending order puts each at the head.
        order.clear();
        for (const auto& entry : node->children)
            order.emplace_back(gsf_msole_sorting_key_new(entry.second->name.c_str()), entry.second.get());
        std::sort(order.begin(), order.end(),
                  [](const auto& a, const auto& b) { return gsf_msole_sorting_key_cmp(a.first, b.first) > 0; });
        for (auto& item : order)
            gsf_msole_sorting_key_free(item.first);
        for (const auto& item : order) {
            const StorageNode& child = *item.second;
            GPtr<GsfOutput> out(gsf_outfile_new_child(dir, child.name.c_str(), child.isStorage));
            if (!out) {
                ok = false;
                break;
            }
            if (child.isStorage) {
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out.get()), child.clsid.data());
                work.emplace_back(GSF_OUTFILE(out.get()), &child);
                storages.push_back(std::move(out));
                continue;
            }
            // One write per stream: libgsf hands a big block stream straight to the file.
            if (!child.bytes.empty() && !gsf_output_write(out.get(), child.bytes.size(), child.bytes.data()))
                ok = false;
            if (!gsf_output_close(out.get()))
                ok = false;
            if (!ok)
                break;
        }
    }
    for (auto it = storages.rbegin(); it != storages.rend(); ++it)
        if (!gsf_output_close(it->get()))
            ok = false;
    storages.clear();
    // Closing the root writes the directory and allocation tables and flushes the sink.
    if (!gsf_output_close(GSF_OUTPUT(ole.get())))
        ok = false;
    if (gsf_output_error(sink))
        ok = false;
    return ok;
}

}  // namespace

bool WriteCompoundTree(const StorageNode& root, FILE* file, const char* name)
{
    InitGsf();
    GPtr<GsfOutput> sink(gsf_output_stdio_new_FILE(name, file, TRUE));
    return sink && WriteTree(root, sink.get());
}

void CompoundBytes::Release::operator()(void* sink) const
{
    g_object_unref(sink);
}

bool WriteCompoundTree(const StorageNode& root, CompoundBytes* out)
{
    InitGsf();
    GPtr<GsfOutput> sink(gsf_output_memory_new());
    if (!sink || !WriteTree(root, sink.get()))
        return false;
    const gsf_off_t size = gsf_output_size(sink.get());
    if (size < 0)
        return false;
    out->data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    out->size = size_t(size);
    out->sink.reset(sink.release());
    return out->data || out->size == 0;
}

}  // namespace stg
