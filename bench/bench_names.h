#pragma once

// The names under which the benchmarks run, shared by their registration and the table.
namespace tunelot::bench::names {

inline constexpr char kWalk[] = "walk/tunelot";
inline constexpr char kWalkFind[] = "walk/find";
inline constexpr char kInsert[] = "insert/tunelot";
inline constexpr char kInsertHeld[] = "insert_held/tunelot";
inline constexpr char kSort[] = "sort/tunelot";
inline constexpr char kSortCommand[] = "sort/sort";
inline constexpr char kStatus[] = "status/tunelot";
inline constexpr char kStatusLoop[] = "status/bare_loop";
inline constexpr char kGetFiles[] = "get_files/tunelot";
inline constexpr char kGetFilesPlan[] = "get_files_plan/tunelot";
inline constexpr char kGetFilesTake[] = "get_files_take/tunelot";
inline constexpr char kMoveOneOut[] = "move_1_out/tunelot";
inline constexpr char kMoveOneBack[] = "move_1_back/tunelot";
inline constexpr char kMoveManyOut[] = "move_10000_out/tunelot";
inline constexpr char kMoveManyBack[] = "move_10000_back/tunelot";
inline constexpr char kRemove[] = "remove_10000/tunelot";
inline constexpr char kClear[] = "clear/tunelot";
inline constexpr char kUpDown[] = "up_down/tunelot";
inline constexpr char kWindowMoveOut[] = "window_move_out/tunelot";
inline constexpr char kWindowMoveOutA11y[] = "window_move_out/accessible";
inline constexpr char kWindowMoveBack[] = "window_move_back/tunelot";
inline constexpr char kWindowMoveBackA11y[] = "window_move_back/accessible";
inline constexpr char kWindowSelectAll[] = "window_select_all/tunelot";
inline constexpr char kWindowSelectAllA11y[] = "window_select_all/accessible";
inline constexpr char kWindowRandomSelection[] = "window_random_selection/tunelot";
inline constexpr char kWindowRandomSelectionA11y[] = "window_random_selection/accessible";
inline constexpr char kWindowShuffle[] = "window_shuffle/tunelot";
inline constexpr char kWindowShuffleA11y[] = "window_shuffle/accessible";
inline constexpr char kWindowGetFilesStall[] = "stall_get_files/tunelot";
inline constexpr char kWindowMoveBackStall[] = "stall_move_back/tunelot";
inline constexpr char kWindowDropFolderStall[] = "stall_drop_folder/tunelot";
inline constexpr char kWindowOpenPlaylistStall[] = "stall_open_playlist/tunelot";
inline constexpr char kWindowOpenListStall[] = "stall_open_list/tunelot";
inline constexpr char kWindowPasteStall[] = "stall_paste/tunelot";
inline constexpr char kWindowSongReadingStall[] = "stall_song_reading/tunelot";
inline constexpr char kWindowFindKeystroke[] = "window_find_keystroke/tunelot";
inline constexpr char kSave[] = "save/tunelot";
inline constexpr char kLoad[] = "load/tunelot";
inline constexpr char kPaste[] = "paste/tunelot";
inline constexpr char kPlaylistOpen[] = "playlist_open/tunelot";
inline constexpr char kPlaylistSave[] = "playlist_save/tunelot";
inline constexpr char kCopy[] = "copy/tunelot";
inline constexpr char kCopyCommand[] = "copy/cp_sync";
inline constexpr char kCopyLoop[] = "copy/bare_loop";
inline constexpr char kLoudnessOneThread[] = "loudness_measure/tunelot_one_thread";
inline constexpr char kLoudnessList[] = "loudness_measure/tunelot";
inline constexpr char kLoudnessDecode[] = "loudness_measure/mpg123_t";
inline constexpr char kLoudnessNormalizer[] = "loudness_measure/mp3gain";
inline constexpr char kLoudnessCopy[] = "loudness_copy/tunelot";
inline constexpr char kLoudnessCopyPlain[] = "loudness_copy/plain";
inline constexpr char kCopySlowStick[] = "copy_slow_stick/tunelot";
inline constexpr char kCopySlowStickCommand[] = "copy_slow_stick/cp_sync";
inline constexpr char kStartUp[] = "start_up/tunelot";
inline constexpr char kStartUpBare[] = "start_up/bare_qt";
inline constexpr char kWindowMemory[] = "memory_window/tunelot";
inline constexpr char kWindowMemoryEmpty[] = "memory_window/empty";
inline constexpr char kListMemory[] = "memory_list/tunelot";
inline constexpr char kSongsRead[] = "songs_read/tunelot";
inline constexpr char kSongsReadTagLib[] = "songs_read/taglib_loop";
inline constexpr char kSongsCached[] = "songs_cached/tunelot";
inline constexpr char kSongsSizes[] = "songs_sizes/tunelot";
inline constexpr char kCarCheck[] = "car_check/tunelot";
inline constexpr char kCarCheckTagLib[] = "car_check/taglib_loop";
inline constexpr char kFindKeystroke[] = "find_keystroke/tunelot";
inline constexpr char kSongMemory[] = "memory_songs/tunelot";

// The counter that memory benchmarks report, in MiB.
inline constexpr char kPeakCounter[] = "peak_MiB";

}  // namespace tunelot::bench::names
