#pragma once

#include "tools/devsim/SimulatedDevice.h"
#include "tools/devsim/TransferStore.h"

#include <cstdint>
#include <span>
#include <vector>

// The device's answers to the transfer requests (the table is TransferAnswers()); each runs
// with the device's store locked.
namespace devsim {

bool OldLevel(SimulatedDevice& device);
void PutNumber(std::vector<std::uint8_t>& bytes, std::uint32_t value, int width, bool bigEndian);
std::uint32_t GetNumber(std::span<const std::uint8_t> bytes, int width, bool bigEndian);
// The helpdesk frames, once, before the first transfer answer.
void SendHelpdeskOnce(SimulatedDevice& device, TransferStore& store);

void AnswerModuleStart(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame);   // 'A'
void AnswerModuleBlock(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame);   // 'B'
void AnswerModuleRequest(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame); // 'C'
void AnswerStatistics(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame);    // 'G'
void AnswerHistory(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame);       // 'I'
void AnswerHistoryDump(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame);   // '2' 'H'

void AnswerFirmwareStart(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame); // '1' 'C'
void AnswerBootMode(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame);      // ' '
void AnswerFirmwareData(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame);  // '"'
void AnswerFirmwareEnd(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame);   // '#'

void AnswerFileHeader(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame);    // 'K', 'L'
void AnswerFileData(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame);      // 'N'
void AnswerFileRequest(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame);   // 'M'

} // namespace devsim
