// Compound storage against bare libgsf: 1,000 streams of 4 KiB written into a new file,
// committed, then opened and every stream read back.
#include <benchmark/benchmark.h>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <string>
#include <vector>

#include "platform/storage/compoundstorage.h"
#include "support/tempdir.h"

namespace {

// Both benchmarks write the same payloads under the same stream names to one path in a temporary
// folder, then reopen the file and read the streams back through a listing of its contents.
// Payloads and the read buffer are made before the loop, so only storage work is timed. Each pass
// must finish and release its writing side before the file is opened for reading.
constexpr int kStreams = 1000;
constexpr size_t kStreamSize = 4096;

// Byte k of stream i is (31k + i) modulo 256, so stream 2 begins 2, 33, 64. Streams whose numbers
// differ by 256 have equal contents.
std::vector<uint8_t> Payload(int i)
{
    std::vector<uint8_t> bytes(kStreamSize);
    for (size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = uint8_t(k * 31 + i);
    return bytes;
}

std::string StreamName(int i)
{
    return "Stream " + std::to_string(i);
}

void BM_StorageWriteRead(benchmark::State& state)
{
    TempDir dir;
    const std::string path = dir.File("bench.stg");
    std::vector<std::vector<uint8_t>> payloads;
    for (int i = 0; i < kStreams; ++i)
        payloads.push_back(Payload(i));
    std::vector<uint8_t> buffer(kStreamSize);
    for (auto _ : state) {
        {
            // The inner scope lets go of the root before the file is opened again below with
            // exclusive sharing. The path is the same on each pass, so the create flag is needed
            // to replace the file left by the pass before.
            auto root = stg::Storage::Create(path, stg::STGM_CREATE | stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE
                                                       | stg::STGM_TRANSACTED);
            if (!root) {
                state.SkipWithError("create failed");
                return;
            }
            for (int i = 0; i < kStreams; ++i) {
                auto stream = root->CreateStream(StreamName(i), stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE);
                stream->Write(payloads[i].data(), payloads[i].size());
            }
            // The storage is opened as transacted, so the new streams are only made permanent by
            // this commit.
            if (root->Commit() != stg::StgResult::Ok) {
                state.SkipWithError("commit failed");
                return;
            }
        }
        auto root = stg::Storage::Open(path, stg::STGM_READ | stg::STGM_SHARE_EXCLUSIVE);
        if (!root) {
            state.SkipWithError("open failed");
            return;
        }
        size_t total = 0;
        for (const stg::ElementInfo& info : root->Elements()) {
            auto stream = root->OpenStream(info.name, stg::STGM_READ | stg::STGM_SHARE_EXCLUSIVE);
            // The buffer is exactly one stream long, so a single read takes in a whole stream.
            total += stream->Read(buffer.data(), buffer.size());
        }
        benchmark::DoNotOptimize(total);
    }
    // The factor 2 counts each byte once written and once read: 1000 * 4096 * 2 = 8,192,000 bytes
    // per pass.
    state.SetBytesProcessed(int64_t(state.iterations()) * kStreams * int64_t(kStreamSize) * 2);
}
BENCHMARK(BM_StorageWriteRead)->Unit(benchmark::kMillisecond);

void BM_StorageWriteReadGsf(benchmark::State& state)
{
    // The library has to be initialised before its other functions are used.
    gsf_init();
    TempDir dir;
    const std::string path = dir.File("bench.stg");
    std::vector<std::vector<uint8_t>> payloads;
    for (int i = 0; i < kStreams; ++i)
        payloads.push_back(Payload(i));
    std::vector<uint8_t> buffer(kStreamSize);
    for (auto _ : state) {
        GsfOutput* sink = gsf_output_stdio_new(path.c_str(), nullptr);
        if (!sink) {
            state.SkipWithError("create failed");
            return;
        }
        GsfOutfile* out = gsf_outfile_msole_new(sink);
        // The outfile holds its own reference to the sink, so the local one can be dropped at
        // once.
        g_object_unref(sink);
        for (int i = 0; i < kStreams; ++i) {
            GsfOutput* child = gsf_outfile_new_child(out, StreamName(i).c_str(), FALSE);
            gsf_output_write(child, payloads[i].size(), payloads[i].data());
            // Each child is closed before its reference goes, and all of them before the parent.
            gsf_output_close(child);
            g_object_unref(child);
        }
        // Closing the parent completes the compound file by writing its directory and allocation
        // tables, so the file cannot be opened for reading before this.
        gsf_output_close(GSF_OUTPUT(out));
        g_object_unref(out);

        GsfInput* input = gsf_input_stdio_new(path.c_str(), nullptr);
        // If the file does not open, the null is carried on into this variable, so one check below
        // covers both failures.
        GsfInfile* in = input ? gsf_infile_msole_new(input, nullptr) : nullptr;
        if (input)
            g_object_unref(input);
        if (!in) {
            state.SkipWithError("open failed");
            return;
        }
        size_t total = 0;
        int count = gsf_infile_num_children(in);
        for (int i = 0; i < count; ++i) {
            GsfInput* child = gsf_infile_child_by_index(in, i);
            size_t size = size_t(gsf_input_size(child));
            // A stream longer than the buffer is passed over, and a failed read returns null;
            // neither adds to the total.
            if (size <= buffer.size() && gsf_input_read(child, size, buffer.data()))
                total += size;
            g_object_unref(child);
        }
        g_object_unref(in);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kStreams * int64_t(kStreamSize) * 2);
}
BENCHMARK(BM_StorageWriteReadGsf)->Unit(benchmark::kMillisecond);

}  // namespace
