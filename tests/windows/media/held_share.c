// A share that stops answering in the middle of a clip, for the Windows tests' stall guard: a
// Linux FUSE file system that Wine reaches through its drive Z:.
//
//   held_share SOURCE MOUNTPOINT   mounts MOUNTPOINT and returns once it is mounted
//   fusermount3 -u -z MOUNTPOINT   ends it
//
// MOUNTPOINT holds three entries. "clip.avi" is a read-only copy of the AVI file SOURCE whose
// headers and index are answered at once, as are the first two thirds of its stream data; a
// read of the rest is held without an error, as a share that hangs holds it. Opening "release" lets
// every held read go on, and every later one; opening "hold" holds later reads again. A read is
// held 90 s at most, so that a test that fails before it releases the share does not leave a hung
// reader behind.
#define FUSE_USE_VERSION 31

#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char kClip[] = "/clip.avi";
static const char kRelease[] = "/release";
static const char kHold[] = "/hold";
static const int kLongestHoldSeconds = 90;

static int source_fd = -1;
static off_t source_size = 0;
// Reads that touch [held_from, held_to) are held until released.
static off_t held_from = 0;
static off_t held_to = 0;
static int released = 0;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t released_changed = PTHREAD_COND_INITIALIZER;

static uint32_t LittleEndian32(const unsigned char* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (uint32_t)bytes[3] << 24;
}

// Finds the top-level "LIST movi" chunk of the RIFF file and holds the part of its data after
// the first two thirds; 0 when the file has none. Opening a file reads its headers, its index
// at the end and, to tell its kind, some of its middle: all that is answered.
static int FindHeldRange(void) {
  off_t at = 12;
  unsigned char header[12];
  while (at + 12 <= source_size && pread(source_fd, header, 12, at) == 12) {
    const off_t size = LittleEndian32(header + 4);
    if (memcmp(header, "LIST", 4) == 0 && memcmp(header + 8, "movi", 4) == 0) {
      held_from = at + 12 + size / 3 * 2;
      held_to = at + 8 + size;
      return 1;
    }
    at += 8 + size + (size & 1);
  }
  return 0;
}

static void HoldWhileHeld(off_t offset, size_t size) {
  if (offset + (off_t)size <= held_from || offset >= held_to) return;
  struct timespec until;
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += kLongestHoldSeconds;
  pthread_mutex_lock(&lock);
  while (!released) {
    if (pthread_cond_timedwait(&released_changed, &lock, &until) == ETIMEDOUT) break;
  }
  pthread_mutex_unlock(&lock);
}

static int GetAttributes(const char* path, struct stat* st, struct fuse_file_info* fi) {
  (void)fi;
  memset(st, 0, sizeof *st);
  if (strcmp(path, "/") == 0) {
    st->st_mode = S_IFDIR | 0555;
    st->st_nlink = 2;
  } else if (strcmp(path, kClip) == 0 || strcmp(path, kRelease) == 0 || strcmp(path, kHold) == 0) {
    st->st_mode = S_IFREG | 0444;
    st->st_nlink = 1;
    st->st_size = strcmp(path, kClip) == 0 ? source_size : 0;
  } else {
    return -ENOENT;
  }
  return 0;
}

static int ReadFolder(const char* path, void* entries, fuse_fill_dir_t fill, off_t offset,
                      struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
  (void)offset;
  (void)fi;
  (void)flags;
  if (strcmp(path, "/") != 0) return -ENOENT;
  fill(entries, ".", NULL, 0, 0);
  fill(entries, "..", NULL, 0, 0);
  fill(entries, kClip + 1, NULL, 0, 0);
  fill(entries, kRelease + 1, NULL, 0, 0);
  fill(entries, kHold + 1, NULL, 0, 0);
  return 0;
}

// Reads of the clip go to this program exactly as asked, past the kernel's cache, so that a
// held read is held where the reader asked for it.
static int Open(const char* path, struct fuse_file_info* fi) {
  if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EACCES;
  if (strcmp(path, kRelease) == 0 || strcmp(path, kHold) == 0) {
    pthread_mutex_lock(&lock);
    released = strcmp(path, kRelease) == 0;
    pthread_cond_broadcast(&released_changed);
    pthread_mutex_unlock(&lock);
    return 0;
  }
  if (strcmp(path, kClip) != 0) return -ENOENT;
  fi->direct_io = 1;
  return 0;
}

static int Read(const char* path, char* buffer, size_t size, off_t offset,
                struct fuse_file_info* fi) {
  (void)fi;
  if (strcmp(path, kClip) != 0) return 0;
  HoldWhileHeld(offset, size);
  const ssize_t got = pread(source_fd, buffer, size, offset);
  return got < 0 ? -errno : (int)got;
}

static const struct fuse_operations kOperations = {
    .getattr = GetAttributes,
    .readdir = ReadFolder,
    .open = Open,
    .read = Read,
};

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s SOURCE MOUNTPOINT\n", argv[0]);
    return 2;
  }
  source_fd = open(argv[1], O_RDONLY);
  struct stat st;
  if (source_fd < 0 || fstat(source_fd, &st) != 0) {
    perror(argv[1]);
    return 1;
  }
  source_size = st.st_size;
  if (!FindHeldRange()) {
    fprintf(stderr, "%s: no stream data\n", argv[1]);
    return 1;
  }
  char* fuse_argv[] = {argv[0], argv[2], "-o", "ro,fsname=held_share", NULL};
  return fuse_main(4, fuse_argv, &kOperations, NULL);
}
