# Writes the C++ definition of talvero::db::migrations() from db/migrations/NNNN_description.sql, each script
# as one raw string literal, byte for byte (the checksums the migration runner records are taken over these
# bytes). Run as: cmake -DMIGRATIONS_DIR=... -DOUTPUT=... -P embed_migrations.cmake
file(GLOB scripts LIST_DIRECTORIES false "${MIGRATIONS_DIR}/*.sql")
list(SORT scripts)
if(NOT scripts)
  message(FATAL_ERROR "no migration scripts in ${MIGRATIONS_DIR}")
endif()

set(delimiter "talvero_sql")
set(entries "")
foreach(script IN LISTS scripts)
  get_filename_component(name "${script}" NAME)
  if(NOT name MATCHES "^([0-9]+)_([a-z0-9_]+)\\.sql$")
    message(FATAL_ERROR "migration file name must read NNNN_snake_case_description.sql: ${name}")
  endif()
  set(description "${CMAKE_MATCH_2}")
  math(EXPR version "${CMAKE_MATCH_1}")
  file(READ "${script}" sql)
  string(FIND "${sql}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${name} contains the raw string delimiter )${delimiter}\"")
  endif()
  string(APPEND entries "        {${version}, \"${description}\", R\"${delimiter}(${sql})${delimiter}\", MigrationKind::up},\n")
endforeach()

set(content "// Generated from db/migrations by src/db/embed_migrations.cmake. Do not edit.
#include \"db/migrations.hpp\"

namespace talvero::db {

std::vector<Migration> migrations() {
    return {
${entries}    };
}

}  // namespace talvero::db
")

# Rewriting an unchanged file would rebuild the library on every run.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
  if(previous STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
