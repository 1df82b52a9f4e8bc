// The explorer's Miniatures view (52, the view buttons, F12), hover
// preview and Recover Miniature (85): the ThumbLV view takes the file list's place and
// shows the same listing as tiles; Details gives the list its place back.
// The view follows the list: where the explorer lays it out and which
// listing it shows. In the details view, the preview follows the list's
// selection. Recover Miniature saves the checked files' miniatures as the
// tiles show them and then says how many it saved and how many files had
// none.
#pragma once

#include <windows.h>

#include <memory>

#include "app/explorer/win32/explorer_command_table.h"
#include "app/thumbnails/entry_decryption.h"
#include "app/thumbnail_view/win32/entry_picture_maker.h"
#include "app/thumbnail_view/win32/preview_popup.h"
#include "app/thumbnail_view/win32/thumb_view.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/carved_file_data.h"

namespace orvicel::win32 {

class ExplorerMiniatures final : private ThumbViewHost {
 public:
  explicit ExplorerMiniatures(HINSTANCE instance) : instance_(instance) {}
  ~ExplorerMiniatures() override;
  ExplorerMiniatures(const ExplorerMiniatures&) = delete;
  ExplorerMiniatures& operator=(const ExplorerMiniatures&) = delete;

  // The volume the explorer explores, the reader of its carved entries and
  // what decrypts its encrypted ones (null: nothing does). Forgets the
  // explorer it followed before.
  void explore(MountedVolume* volume, CarvedFileData* carved, EntryDecryption* decryption);

  // Puts the view's commands into an explorer's table (offered while a
  // volume is explored) and follows each explorer from its opening; this
  // must outlive the table.
  void addTo(ExplorerCommandTable& table);

  // The view while the tiles are shown; null in the details view.
  ThumbView* shownView() const;
  PreviewPopup* preview() const { return popup_.get(); }

 private:
  bool offered() const { return volume_ != nullptr && carved_ != nullptr; }
  bool attach(HWND explorer);
  void showTiles(HWND explorer);
  void showDetails();
  void followList();
  void listingChanged();
  void forgetExplorer();
  void listSelectionMoved(int row);
  void switchView(HWND explorer);
  void recoverMiniatures(HWND explorer, const std::optional<FocusedRow>& row);
  static LRESULT CALLBACK listFollower(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data);
  static LRESULT CALLBACK explorerFollower(HWND explorer, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                           DWORD_PTR data);

  void openTile(std::size_t row) override;
  void tileSelected(std::size_t row) override;
  void toggleCheck(std::size_t row) override;

  HINSTANCE instance_;
  MountedVolume* volume_ = nullptr;
  CarvedFileData* carved_ = nullptr;
  EntryDecryption* decryption_ = nullptr;
  HWND explorer_ = nullptr;
  HWND list_ = nullptr;
  std::shared_ptr<EntryPictureMaker> maker_;
  std::unique_ptr<ThumbView> view_;
  std::unique_ptr<PreviewPopup> popup_;
  bool tilesShown_ = false;
};

}  // namespace orvicel::win32
