#pragma once

#include "codec/CodecContext.h"
#include "codec/Dynaspeicherfkt.h"

#include <filesystem>

// How the saved file is laid out: as the path decides (the default image file without the announcement
// names, any other file with them), or as a device image file (without them) at any path.
enum class SaveForm { ByPath, DeviceImage };

// The save command's encoding and writing of the working image: the option bit for NSL targets of kind
// 2 or 3, BuildHeader, EncodePathBlocks, BuildTables, then WriteKonfigBin. `codec` must work on
// `context`. False (and the codec's message shown) when nothing was written.
bool SaveConfiguration(Dyna_Speicher_Fkt& codec, CodecContext& context, const std::filesystem::path& path,
                       SaveForm form = SaveForm::ByPath);
