// The answers to an extension's requests: the selected item's record and the drive information of
// the listed directory, filled from the file system. A path that does not fit a record is refused
// rather than cut, since a cut name could stand for another file.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "tessel/fm_extension.h"

// DOS packed date ((year - 1980) << 9 | month << 5 | day) and time (hour << 11 | minute << 5 |
// second / 2) of a local time; dates before 1980 give 1980-01-01 00:00:00.
void PackDosDateTime(std::time_t tWhen, std::uint16_t& wDate, std::uint16_t& wTime);

// The record of one item (a file or a directory) by its full path; false when it does not exist
// or its path does not fit.
bool FillFileSelection(const std::string& path, FMS_GETFILESEL& record);

// The record of the listed directory: its path (empty when it does not fit) and the sizes of the
// file system that holds it.
void FillDriveInfo(const std::string& dir, FMS_GETDRIVEINFO& record);
