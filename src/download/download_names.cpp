#include "download/download_names.h"

#include "output/safe_file_name.h"
#include "web/gb18030.h"

DownloadName RowDownloadName(const ListRow& row) {
  return {Gb18030FromCodePoints(RowFileStem(row, true)), RowFileEnding(row)};
}

std::string NumberedFileName(const DownloadName& name, int number) {
  if (number <= 1) return name.stem + name.ending;
  return name.stem + " (" + std::to_string(number) + ")" + name.ending;
}

std::string PartFileName(const std::string& fileName) { return fileName + ".part"; }

std::string PartRecordName(const std::string& fileName) { return fileName + ".part.info"; }
