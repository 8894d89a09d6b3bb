# The fuzz targets and the project sources each one compiles itself (so that they are
# instrumented). Shared by fuzz/CMakeLists.txt, which builds them with clang, by the smoke tests
# and by the check that these sources build against the Result stand-in in compat/.
set(KOROBO_FUZZ_TARGETS
  friends_book memo_file settings_file settings_placement snack_file key_notation drawer_labels
  album_listing)

set(_src ${CMAKE_CURRENT_LIST_DIR}/../src)
get_filename_component(_src ${_src} ABSOLUTE)

set(KOROBO_FUZZ_friends_book_SOURCES
  ${_src}/friends/friends_book.cpp ${_src}/text/cp932.cpp ${_src}/text/number_text.cpp
  ${_src}/text/text_block.cpp)
set(KOROBO_FUZZ_memo_file_SOURCES
  ${_src}/friends/memo_file.cpp ${_src}/text/cp932.cpp ${_src}/text/record_syntax.cpp
  ${_src}/text/text_block.cpp ${_src}/platform/files.cpp ${_src}/platform/file_replace.cpp
  ${_src}/platform/file_faults.cpp)
set(KOROBO_FUZZ_settings_file_SOURCES
  ${_src}/shell/settings_file.cpp ${_src}/text/cp932.cpp ${_src}/text/record_syntax.cpp
  ${_src}/platform/files.cpp ${_src}/platform/file_replace.cpp
  ${_src}/platform/file_faults.cpp)
set(KOROBO_FUZZ_settings_placement_SOURCES
  ${_src}/shell/settings_file.cpp ${_src}/text/cp932.cpp ${_src}/text/record_syntax.cpp
  ${_src}/text/number_text.cpp ${_src}/windows/screen_placement.cpp
  ${_src}/platform/files.cpp ${_src}/platform/file_replace.cpp
  ${_src}/platform/file_faults.cpp)
set(KOROBO_FUZZ_snack_file_SOURCES
  ${_src}/snack/snack_file.cpp ${_src}/snack/snack_buffer.cpp ${_src}/snack/snack_editor_model.cpp
  ${_src}/snack/snack_rules.cpp ${_src}/snack/snack_random.cpp ${_src}/text/number_text.cpp
  ${_src}/platform/files.cpp ${_src}/platform/file_replace.cpp
  ${_src}/platform/file_faults.cpp ${_src}/platform/file_descriptor.cpp)
set(KOROBO_FUZZ_key_notation_SOURCES
  ${_src}/remote/key_notation.cpp)
set(KOROBO_FUZZ_drawer_labels_SOURCES
  ${_src}/drawers/drawer_labels.cpp ${_src}/drawers/drawer_table.cpp ${_src}/text/cp932.cpp
  ${_src}/text/full_width.cpp)
set(KOROBO_FUZZ_album_listing_SOURCES
  ${_src}/album/picture_name.cpp ${_src}/album/picture_folder.cpp ${_src}/album/album_model.cpp
  ${_src}/platform/files.cpp ${_src}/platform/file_replace.cpp
  ${_src}/platform/file_faults.cpp)
# Targets that need Qt Gui besides Qt Core (QImage).
set(KOROBO_FUZZ_GUI_TARGETS album_listing)

unset(_src)
