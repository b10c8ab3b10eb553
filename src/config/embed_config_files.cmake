# cmake -DCONFIG_DIR=<dir> -DOUTPUT=<file.cpp> -P embed_config_files.cmake
#
# Writes the C++ source of talvero::config::embedded_files(): every .json and .png file below CONFIG_DIR, by
# its path relative to it, in ascending path order, as bytes (no quoting of the text can go wrong).
file(GLOB_RECURSE files RELATIVE ${CONFIG_DIR} ${CONFIG_DIR}/*.json ${CONFIG_DIR}/*.png)
list(SORT files)
set(arrays "")
set(entries "")
set(index 0)
foreach(file IN LISTS files)
  file(READ ${CONFIG_DIR}/${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND arrays "constexpr char file_${index}[] = {${bytes}};\n")
  string(APPEND entries "    {\"${file}\", {file_${index}, sizeof file_${index}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(CONFIGURE OUTPUT ${OUTPUT} @ONLY CONTENT [=[// Generated from the files of config/ by embed_config_files.cmake.
#include "config/embedded_files.hpp"

namespace talvero::config {
namespace {

@arrays@
constexpr EmbeddedFile files[] = {
@entries@};

}  // namespace

std::span<const EmbeddedFile> embedded_files() { return files; }

}  // namespace talvero::config
]=])
