# The Qt-free core for Windows and its GoogleTest suite, built with MinGW-w64 and run under
# Wine by `make test-windows`. Debian has no MinGW build of Qt or ICU, so the windows are
# not built, and the platform layer takes its Windows implementation (src/platform/win32/).
#
# The core folders are named here one by one: a folder joins the Windows build once it
# goes through the platform layer for everything the system does. Still out: songs,
# loudness and car_check, which need TagLib, libmpg123 and libebur128 (Debian has no MinGW
# build of them); exchange, drops and the playlist files, which make their own POSIX file
# calls. The stick's read-back device has a Windows file of its own in stick_order/win32/.

enable_language(RC)

set(TUNELOT_WINDOWS_CORE_FOLDERS lists actions sticks stick_order mpeg)
set(TUNELOT_WINDOWS_LEFT_OUT src/stick_order/read_back.cpp)
# Of the playlists, only the text rules the stick's playlist lines follow.
set(TUNELOT_WINDOWS_PLAYLIST_PARTS src/playlists/playlist_text.cpp)

# The parts of src/platform/ that hold on every system; the rest is src/platform/win32/.
set(TUNELOT_PORTABLE_PLATFORM errors path_style slices file_table version_string volume_rules
  wide_text)

set(core_sources)
foreach(name ${TUNELOT_PORTABLE_PLATFORM})
  list(APPEND core_sources src/platform/${name}.cpp)
endforeach()
file(GLOB win32_sources CONFIGURE_DEPENDS src/platform/win32/*.cpp)
list(APPEND core_sources ${win32_sources})
foreach(folder ${TUNELOT_WINDOWS_CORE_FOLDERS})
  file(GLOB sources CONFIGURE_DEPENDS src/${folder}/*.cpp)
  list(APPEND core_sources ${sources})
endforeach()
file(GLOB stick_order_win32 CONFIGURE_DEPENDS src/stick_order/win32/*.cpp)
list(APPEND core_sources ${stick_order_win32} ${TUNELOT_WINDOWS_PLAYLIST_PARTS})
list(TRANSFORM TUNELOT_WINDOWS_LEFT_OUT PREPEND ${PROJECT_SOURCE_DIR}/)
list(REMOVE_ITEM core_sources ${TUNELOT_WINDOWS_LEFT_OUT})

add_library(tunelot_core STATIC ${core_sources})
target_include_directories(tunelot_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
# Wide-character API throughout; the version resource reader lives in version.dll, the
# composing of names (NormalizeString) in normaliz.dll.
target_compile_definitions(tunelot_core PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
  _WIN32_WINNT=0x0601)
target_link_libraries(tunelot_core PUBLIC version shell32 normaliz)

if(NOT TUNELOT_TESTS)
  return()
endif()
enable_testing()
include(cmake/windows_tests.cmake)
