// Converts a WAVE file to an 8,000 Hz A-law WAVE file at quality 4: wav_convert <in> <out>
#include "common/wav/Wavdateilesek.h"
#include "common/wav/Wavdateischrk.h"

#include <cstdio>
#include <vector>

// Converts one WAVE file to another by pulling from a reader and pushing into a writer. The
// reader's Done() is acquired before its error is checked; then pieces of up to 64 KB are copied
// until Read returns zero or less. The exit code is 2 for a wrong argument count, 1 for a reader
// error before copying or a writer error, otherwise 0.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wav_convert <in.wav> <out.wav>\n");
        return 2;
    }
    WavDateiLeseK reader(argv[1], WavDateiLeseK::kModeConvert, 0, 4, 0, 8000, 0);
    reader.Done().acquire();
    if (reader.Error() != 0) {
        std::fprintf(stderr, "wav_convert: error %d\n", reader.Error());
        return 1;
    }
    WavDateiSchrK writer(argv[2], 8000, 6);
    std::vector<std::uint8_t> buffer(65536);
    std::int32_t n = 0;
    while ((n = reader.Read(buffer.data(), static_cast<std::int32_t>(buffer.size()))) > 0) {
        writer.Write(buffer.data(), n);
    }
    return writer.Error() == 0 ? 0 : 1;
}
