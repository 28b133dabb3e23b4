#pragma once
// Who else hears of each video as a run delivers it (the command line's progress and failure report). Called
// on the run's thread, in list order, after the window has been given the video's rows and texts; list runs
// tell of each list page too.
#include <string>
#include <vector>

#include "resolve/video_row.h"

struct VideoDelivery {
  int index = 0;  // 1-based position in its list (a playlist, one artist list page, the clipboard lines)
  int count = 0;  // the size of that list
  std::string videoId;
  bool ok = false;  // the reply held a title
  std::vector<VideoRow> rows;
};

// A list page as a run read it: the playlist's page, or part `page` of `pageCount` of an artist's list.
struct ListPageDelivery {
  std::string address;
  int page = 1;
  int pageCount = 1;
  int videoCount = 0;  // the videos the page names; 0 also when it could not be fetched
};

class VideoObserver {
 public:
  virtual ~VideoObserver() = default;
  virtual void OnVideo(const VideoDelivery& delivery) = 0;
  // Called before the page's videos are resolved.
  virtual void OnListPage(const ListPageDelivery&) {}
};
