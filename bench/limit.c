/* The limit program: the least a process can do to hold one session. It
 * replays the output of a recorded session in the same write() calls, reads
 * its input as the programs do (64 KiB at a time, one line per question;
 * from a pipe, which cannot give back what was read ahead, a byte at a
 * time), and execs "menu" after the last write, or exits at end of input.
 * What the programs cost beyond it is their own.
 *
 *   limit CHUNKS    (CHUNKS from bench/chunks: each write as a 4-byte length
 *                    in host order and its bytes)
 */
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static char input[65536];
static size_t read_size = sizeof input;

static void write_all(const char *data, size_t size) {
  while (size > 0) {
    ssize_t n = write(1, data, size);
    if (n <= 0) _exit(1);
    data += n;
    size -= (size_t)n;
  }
}

/* Consumes one line of input; returns 0 at end of input. */
static int read_line(void) {
  static size_t start, end;
  int any = 0;
  for (;;) {
    if (start == end) {
      ssize_t n = read(0, input, read_size);
      if (n <= 0) return any;
      start = 0;
      end = (size_t)n;
    }
    any = 1;
    char *newline = memchr(input + start, '\n', end - start);
    if (newline != NULL) {
      start = (size_t)(newline - input) + 1;
      return 1;
    }
    start = end;
  }
}

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  if (lseek(0, 0, SEEK_CUR) == -1 && !isatty(0)) read_size = 1;
  int fd = open(argv[1], O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) return 2;
  size_t size = (size_t)info.st_size;
  const char *chunks =
      size ? mmap(NULL, size, PROT_READ, MAP_PRIVATE, fd, 0) : "";
  if (chunks == MAP_FAILED) return 2;
  close(fd);
  size_t at = 0;
  int reading = 1;
  while (at + 4 <= size) {
    unsigned length;
    memcpy(&length, chunks + at, 4);
    at += 4;
    write_all(chunks + at, length);
    at += length;
    if (reading && at < size && !read_line()) reading = 0;
  }
  if (!reading) return 0;
  char *const args[] = {"menu", NULL};
  execvp("menu", args);
  return 127;
}
