#include "widgets/playlist_reader.h"

#include <QtTest>

#include "playlists/playlist_file.h"
#include "support/gui/qtest_main.h"
#include "support/temp_dir.h"

namespace tunelot::testing {
namespace {

using Paths = std::vector<std::string>;

std::string Xspf(const std::string& tracks, const std::string& playlistAttributes = {}) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"" +
         playlistAttributes + ">\n<title>Car</title>\n<trackList>\n" + tracks +
         "</trackList>\n</playlist>\n";
}

std::string Track(const std::string& inside) { return "<track>" + inside + "</track>\n"; }

std::string Location(const std::string& url) { return "<location>" + url + "</location>"; }

}  // namespace

class PlaylistReaderTest : public QObject {
  Q_OBJECT

 private slots:
  void XspfLocationsResolveAgainstXmlBaseAndTheFolder() {
    TempDir dir;
    for (const char* song : {"lists/here.mp3", "lists/My Song.mp3", "Music/x.mp3",
                             "Music/caf\xC3\xA9.mp3", "Music/caf\xE9.mp3", "base/b.mp3"}) {
      WriteFile(dir / song, "ID3");
    }
    const std::string root = dir.path();
    struct Case {
      const char* name;
      std::string xml;
      Paths present;
      Paths missing;
      std::size_t skipped;
    };
    const Case cases[] = {
        {"relative to the file's folder",
         Xspf(Track(Location("here.mp3")) + Track(Location("My%20Song.mp3")) +
              Track(Location("../Music/x.mp3"))),
         {root + "/lists/here.mp3", root + "/lists/My Song.mp3", root + "/Music/x.mp3"},
         {},
         0},
        {"absolute file URLs, escaped UTF-8 and Latin-1 bytes",
         Xspf(Track(Location("file://" + root + "/Music/caf%C3%A9.mp3")) +
              Track(Location("file://" + root + "/Music/caf%E9.mp3")) +
              Track(Location("file://" + root + "/Music/caf\xC3\xA9.mp3"))),
         {root + "/Music/caf\xC3\xA9.mp3", root + "/Music/caf\xE9.mp3",
          root + "/Music/caf\xC3\xA9.mp3"},
         {},
         0},
        {"xml:base on the playlist and on a track",
         Xspf(Track(Location("b.mp3")) + "<track xml:base=\"file://" + root + "/Music/\">" +
                  Location("x.mp3") + "</track>\n",
              " xml:base=\"file://" + root + "/base/\""),
         {root + "/base/b.mp3", root + "/Music/x.mp3"},
         {},
         0},
        {"web addresses, missing files, empty and second locations",
         Xspf(Track(Location("http://radio.example/live")) + Track(Location("gone.mp3")) +
              Track("<title>no location</title>") + Track(Location("  ")) +
              Track(Location("here.mp3") + Location("../Music/x.mp3"))),
         {root + "/lists/here.mp3"},
         {root + "/lists/gone.mp3"},
         1},
        {"a track takes its first location that is a file there",
         Xspf(Track(Location("http://radio.example/a.mp3") + Location("here.mp3")) +
              Track(Location("gone.mp3") + Location("file://" + root + "/Music/x.mp3")) +
              Track(Location("http://radio.example/b.mp3") + Location("gone.mp3") +
                    Location("../gone2.mp3")) +
              Track(Location("http://radio.example/c.mp3") + Location("ftp://x/c.mp3"))),
         {root + "/lists/here.mp3", root + "/Music/x.mp3"},
         {root + "/lists/gone.mp3"},
         1},
        {"locations outside a track list are not songs",
         "<playlist><location>here.mp3</location><track>" + Location("here.mp3") +
             "</track><trackList/></playlist>",
         {},
         {},
         0},
        {"an address Qt cannot parse is skipped as written",
         Xspf(Track(Location("http://radio.examp|e/live"))),
         {},
         {},
         1},
        {"empty playlist", Xspf(""), {}, {}, 0},
    };
    for (const Case& c : cases) {
      WriteFile(dir / "lists/car.xspf", c.xml);
      const PlaylistSongs songs = ReadPlaylistSongs(dir / "lists/car.xspf", PlaylistFormat::Xspf);
      QVERIFY2(songs.present == c.present, c.name);
      QVERIFY2(songs.missing == c.missing, c.name);
      QVERIFY2(songs.skippedUrls == c.skipped, c.name);
    }
  }

  void BrokenXmlIsReportedWithItsLine() {
    TempDir dir;
    WriteFile(dir / "car.xspf", "<playlist>\n<trackList>\n<track><location>a.mp3</track>\n");
    try {
      ReadPlaylistSongs(dir / "car.xspf", PlaylistFormat::Xspf);
      QFAIL("broken XML was read");
    } catch (const PlaylistError& error) {
      QVERIFY2(QString(error.what()).startsWith("Line 3: "), error.what());
    }
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::PlaylistReaderTest)
#include "playlist_reader_test.moc"
