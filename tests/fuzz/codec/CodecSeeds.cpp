/*
 * Builds one encoded file for each of the types 0 to 11, with a fresh image and option block per
 * type so that nothing carries over. The fixed time stamp keeps the seeds from changing with the
 * clock. The exit code is 2 for a wrong argument count and 1 at the first file that can't be
 * written.
 */
#include "codec/Dynaspeicherfkt.h"
#include "tests/codec/FullConfiguration.h"

#include <fstream>
#include <memory>
#include <string>

// Writes the full configuration of every configuration type into the folder given, as fuzzing seeds.
int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const std::vector<std::string> names = FullAnnouncementTable();
    for (int type = 0; type < 12; ++type) {
        auto image = std::make_unique<ConfigImage>();
        auto options = std::make_unique<OptionBlock>();
        FillFullConfiguration(*image, *options, type);
        CodecContext context{.Image = *image, .Options = *options};
        context.AnnouncementNames = names;
        context.TimeStamp = [] { return FixedTimeStamp; };
        Dyna_Speicher_Fkt codec(context);
        codec.Encode();
        if (!codec.WriteKonfigBin(std::string(argv[1]) + "/seed-type" + std::to_string(type) + ".cfg")) {
            return 1;
        }
    }
    return 0;
}
