#include <sys/stat.h>

#include <cerrno>

#include "crash/report_path.h"

namespace crash {
namespace {

// Stats the folder that holds the one at `path`, whose name starts after `parent_end` (a '/'
// in `path`, or its start for a name at the root or a relative one).
bool StatParent(char* path, char* parent_end, struct stat& parent) {
  if (parent_end == path) return stat(*path == '/' ? "/" : ".", &parent) == 0;
  *parent_end = '\0';
  const bool found = stat(path, &parent) == 0;
  *parent_end = '/';
  return found;
}

// A folder just made gets the group's write bit when its parent has it, so that the other
// members of a service's group can store reports in it too. mkdir's mode passes through the
// umask, so the bit is set afterwards; the rest of the mode stays, with the setgid bit the
// kernel passed on from the parent (chmod's mode must carry it, or it would be cleared).
void ShareGroupWrite(char* path, char* parent_end) {
  struct stat parent {};
  struct stat made {};
  if (!StatParent(path, parent_end, parent) || !(parent.st_mode & S_IWGRP)) return;
  if (stat(path, &made) == 0) chmod(path, (made.st_mode & 07777) | S_IWGRP);
}

bool MakeFolder(char* path, char* parent_end) {
  if (mkdir(path, 0755) != 0) return errno == EEXIST;
  ShareGroupWrite(path, parent_end);
  return true;
}

}  // namespace

bool MakeFoldersFor(char* path) {
  char* parent_end = path;
  for (char* p = path + 1; *p; ++p) {
    if (*p != '/') continue;
    *p = '\0';
    const bool made = MakeFolder(path, parent_end);
    *p = '/';
    if (!made) return false;
    parent_end = p;
  }
  return true;
}

}  // namespace crash
