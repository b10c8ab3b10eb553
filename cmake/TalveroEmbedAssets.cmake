# talvero_embed_assets(<library> DIRECTORY <dir> FUNCTION <namespace>::<function>)
#
# Makes the static library <library> that embeds every file of <dir> Brotli-compressed; its header
# <library>.hpp declares `const talvero::framework::AssetTable& <namespace>::<function>()`. The table is built
# again whenever a file of <dir> changes, appears or goes.
function(talvero_embed_assets library)
  cmake_parse_arguments(A "" "DIRECTORY;FUNCTION" "" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${A_DIRECTORY}/*")
  set(stem ${CMAKE_CURRENT_BINARY_DIR}/${library})
  add_custom_command(
    OUTPUT ${stem}.cpp ${stem}.hpp ${stem}.br
    COMMAND talvero_embed_assets ${A_DIRECTORY} ${stem} ${A_FUNCTION}
    DEPENDS talvero_embed_assets ${files}
    COMMENT "Embedding the web build ${A_DIRECTORY}"
    VERBATIM)
  add_library(${library} STATIC ${stem}.cpp)
  target_include_directories(${library} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${library} PUBLIC talvero_framework_assets)
endfunction()
