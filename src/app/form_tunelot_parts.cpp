// The parts that bring what the window offers beyond its own controls and commands.
#include "app/car_check_part.h"
#include "app/form_tunelot.h"
#include "app/list_fit_part.h"
#include "app/loudness_part.h"
#include "app/playlists_and_drops_part.h"
#include "app/songs_part.h"
#include "app/stick_list_part.h"
#include "app/stick_order_part.h"
#include "app/stick_playlist_part.h"
#include "app/window_song_cache.h"

namespace tunelot {

// The Stick menu's entries come in the order the parts are made.
void TFormTunelot::CreateParts() {
  // The cache comes first because ContextForParts dereferences songCache_ for every part made
  // after it.
  songCache_ = std::make_unique<WindowSongCache>(SongCacheFile());
  // Parts given nullptr add nothing to a menu; the five given Stick1 add their entries to it, so
  // Stick1 must already exist here.
  listFit_ = std::make_unique<ListFitPart>(ContextForParts(nullptr), LabelSize);
  stickOrder_ = std::make_unique<StickOrderPart>(ContextForParts(Stick1));
  stickPlaylist_ = std::make_unique<StickPlaylistPart>(ContextForParts(Stick1));
  carCheck_ = std::make_unique<CarCheckPart>(ContextForParts(Stick1));
  loudness_ = std::make_unique<LoudnessPart>(ContextForParts(Stick1));
  stickList_ = std::make_unique<StickListPart>(ContextForParts(Stick1));
  playlistsAndDrops_ = std::make_unique<PlaylistsAndDropsPart>(ContextForParts(nullptr));
  songs_ = std::make_unique<SongsPart>(ContextForParts(nullptr), Label2, Label3);
}

// Every part gets the same window, services, settings, list views, output path box and song cache;
// only the menu differs.
PartContext TFormTunelot::ContextForParts(QMenu* menu) {
  return {*this, this, services_, settings_, AdvListView1, AdvListView2, SaveTo, menu, *songCache_};
}

// Lists the parts in creation order; any part not yet made appears as a null pointer.
std::vector<FormPart*> TFormTunelot::Parts() const {
  return {listFit_.get(),  stickOrder_.get(), stickPlaylist_.get(),     carCheck_.get(),
          loudness_.get(), stickList_.get(),  playlistsAndDrops_.get(), songs_.get()};
}

}  // namespace tunelot
