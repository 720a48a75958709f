// SPDX-FileCopyrightText: 2026 The person authors
// SPDX-License-Identifier: MIT

// The record's reader on strace's own lines, as the straces and C libraries
// of Debian 12 (strace 6.1, glibc 2.36), 13 (strace 6.13, glibc 2.41) and
// unstable (strace 7.2, glibc 2.43) wrote them with the record's options:
// the program's runs, linked statically and dynamically, and other programs'
// calls that it must refuse. Each program ran from /opt as p/NAME. For their
// size, the dynamically linked program's records leave out the loading of
// two of its four libraries, and the libraries' headers that the loader
// reads, but for one.
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): mkdtemp is POSIX, not C++

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "cases.h"
#include "strace_record.h"

namespace {

// The records, as strace wrote them.
const char* const debian12Static =
    R"strace(7025  execve("\x70\x2f\x73\x74\x61\x74\x69\x63", ["\x70\x2f\x73\x74\x61\x74\x69\x63"], 0x7ffea88564d0 /* 51 vars */) = 0
7025  brk(NULL)                         = 0x37836000
7025  brk(0x37836d80)                   = 0x37836d80
7025  arch_prctl(ARCH_SET_FS, 0x37836400) = 0
7025  set_tid_address(0x378366d0)       = 7025
7025  set_robust_list(0x378366e0, 24)   = 0
7025  rseq(0x37836d20, 0x20, 0, 0x53053053) = 0
7025  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
7025  readlink("\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x65\x78\x65", "\x2f\x6f\x70\x74\x2f\x70\x2f\x73\x74\x61\x74\x69\x63", 4096) = 13
7025  getrandom("\xdb\xa9\x5d\xfa\x71\xd6\x35\x2c", 8, GRND_NONBLOCK) = 8
7025  brk(NULL)                         = 0x37836d80
7025  brk(0x37857d80)                   = 0x37857d80
7025  brk(0x37858000)                   = 0x37858000
7025  mprotect(0x544000, 32768, PROT_READ) = 0
7025  futex(0x54f07c, FUTEX_WAKE_PRIVATE, 2147483647) = 0
7025  newfstatat(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "", {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x3), ...}, AT_EMPTY_PATH) = 0
7025  ioctl(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, TCGETS, 0x7ffc38a4d410) = -1 ENOTTY (Inappropriate ioctl for device)
7025  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59) = 59
7025  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x42\x75\x7a\x7a\x20\x4c\x69\x67\x68\x74\x79\x65\x61\x72\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x31\x38\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x6e\x6f\x74\x20\x61\x6c\x69\x76\x65\x2e\x0a", 69) = 69
7025  close(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>) = 0
7025  exit_group(0)                     = ?
)strace";

const char* const debian12Dynamic =
    R"strace(7046  execve("\x70\x2f\x64\x79\x6e\x61\x6d\x69\x63", ["\x70\x2f\x64\x79\x6e\x61\x6d\x69\x63"], 0x7fff51122a90 /* 51 vars */) = 0
7046  brk(NULL)                         = 0x561f32881000
7046  mmap(NULL, 8192, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_ANONYMOUS, -1, 0) = 0x7f6b54e94000
7046  access("\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x70\x72\x65\x6c\x6f\x61\x64", R_OK) = -1 ENOENT (No such file or directory)
7046  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65", O_RDONLY|O_CLOEXEC) = 3<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>
7046  newfstatat(3<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>, "", {st_mode=S_IFREG|0644, st_size=45467, ...}, AT_EMPTY_PATH) = 0
7046  mmap(NULL, 45467, PROT_READ, MAP_PRIVATE, 3<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>, 0) = 0x7f6b54e88000
7046  close(3<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>) = 0
7046  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36", O_RDONLY|O_CLOEXEC) = 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x30>
7046  read(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x30>, "\x7f\x45\x4c\x46\x02\x01\x01\x03\x00\x00\x00\x00\x00\x00\x00\x00\x03\x00\x3e\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x40\x00\x00\x00\x00\x00\x00\x00\x68\x64\x21\x00\x00\x00\x00\x00\x00\x00\x0)strace"
    R"strace(0\x00\x40\x00\x38\x00\x0a\x00\x40\x00\x20\x00\x1f\x00\x01\x00\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x60\x8e\x09\x00\x00\x00\x00\x00\x60\x8e\x09\x00\x00\x00\x00\x00\x00\x10\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x05\x00\x00\x00\x00\x90\x09\x00\x00\x00\x00\x00\x00\x90\x09\x00\x00\x00\x00\x00\x00\x90\x09\x00\x00\x00\x0)strace"
    R"strace(0\x00\xc9\x05\x10\x00\x00\x00\x00\x00\xc9\x05\x10\x00\x00\x00\x00\x00\x00\x10\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x04\x00\x00\x00\x00\xa0\x19\x00\x00\x00\x00\x00\x00\xa0\x19\x00\x00\x00\x00\x00\x00\xa0\x19\x00\x00\x00\x00\x00\xd9\xeb\x06\x00\x00\x00\x00\x00\xd9\xeb\x06\x00\x00\x00\x00\x00\x00\x10\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x06\x00\x00\x00\xa8\x98\x20\x00\x00\x00\x00\x00\xa8\x98\x2)strace"
    R"strace(0\x00\x00\x00\x00\x00\xa8\x98\x20\x00\x00\x00\x00\x00\x68\xc9\x00\x00\x00\x00\x00\x00\xd8\xff\x00\x00\x00\x00\x00\x00\x00\x10\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x06\x00\x00\x00\x40\x2c\x21\x00\x00\x00\x00\x00\x40\x2c\x21\x00\x00\x00\x00\x00\x40\x2c\x21\x00\x00\x00\x00\x00\x20\x02\x00\x00\x00\x00\x00\x00\x20\x02\x00\x00\x00\x00\x00\x00\x08\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x04\x00\x0)strace"
    R"strace(0\x00\x70\x02\x00\x00\x00\x00\x00\x00\x70\x02\x00\x00\x00\x00\x00\x00\x70\x02\x00\x00\x00\x00\x00\x00\x24\x00\x00\x00\x00\x00\x00\x00\x24\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00\x07\x00\x00\x00\x04\x00\x00\x00\xa8\x98\x20\x00\x00\x00\x00\x00\xa8\x98\x20\x00\x00\x00\x00\x00\xa8\x98\x20\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x20\x00\x00\x00\x00\x00\x00\x00\x08\x00\x0)strace"
    R"strace(0\x00\x00\x00\x00\x00\x50\xe5\x74\x64\x04\x00\x00\x00\x74\x59\x1c\x00\x00\x00\x00\x00\x74\x59\x1c\x00\x00\x00\x00\x00\x74\x59\x1c\x00\x00\x00\x00\x00\x24\x98\x00\x00\x00\x00\x00\x00\x24\x98\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00\x51\xe5\x74\x64\x06\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x0)strace"
    R"strace(0\x00\x00\x00\x00\x00\x00\x00\x00\x00\x10\x00\x00\x00\x00\x00\x00\x00\x52\xe5\x74\x64\x04\x00\x00\x00\xa8\x98\x20\x00\x00\x00\x00\x00\xa8\x98\x20\x00\x00\x00\x00\x00\xa8\x98\x20\x00\x00\x00\x00\x00\x58\xa7\x00\x00\x00\x00\x00\x00\x58\xa7\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x14\x00\x00\x00\x03\x00\x00\x00\x47\x4e\x55\x00\x28\x9e\xe3\x9f\x8c\x07\xbd\x4f\xa4\x81\x0)strace"
    R"strace(2\xdf\xee\xb7\xe6\xf9\xc7\x61\x58\xb4\x00\x00\x00\x00\xfc\x07\x00\x00\xb8\x00\x00\x00\x00\x02\x00\x00\x0f\x00\x00\x00\x04\x90\x47\x10\x83\x50\xe3\x98\x06\x16\x01\x45\xa2\x20\x8a\x10\x40\x20\x21\x00\x04\xe2\x00\x01\x28\x8c\x24\x13\x20\x06\x90\x28\x06\x2c\x88\x25\x02\x00\x5a\x10\x00\x10\x0e\x21\x81\x08\x12\x82\x5f\x40\xc0\x54\x78\xa9\xb4\x50\xc2\x05\x6b\x90\xe1\x20\x15\x30\x18\x00\x21\xa1\x00\x62\xc)strace"
    R"strace(5\x20\x56\x05\xb9\x44\x90\x0b\x09\x09\x24\x3d\x47\x02\x02\x09\x11\xa7\x88\x80\x2d\xb8\x9d\xe8\x86\x79\x44\x94\xc4\x80\xfb\x00\x6c\x20\x2f\xac\x43\x60\x36\x90\x80\x28\x32\x12\x28\x20\x02\x42\x58\xce\x20\x84\xc2\x02\x10\x82\x41\x80\xa1\x48\x69\x08\x22\x14\x00\x40\x23\x08\x69\x00\x10\x01\x4c\x01\x15\xa0\x48\x44\x03\xa0\x12\x80", 832) = 832
7046  newfstatat(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x30>, "", {st_mode=S_IFREG|0644, st_size=2190440, ...}, AT_EMPTY_PATH) = 0
7046  mmap(NULL, 2201728, PROT_READ, MAP_PRIVATE|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x30>, 0) = 0x7f6b54c00000
7046  mmap(0x7f6b54c99000, 1052672, PROT_READ|PROT_EXEC, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x30>, 0x99000) = 0x7f6b54c99000
7046  mmap(0x7f6b54d9a000, 454656, PROT_READ, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x30>, 0x19a000) = 0x7f6b54d9a000
7046  mmap(0x7f6b54e09000, 57344, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x30>, 0x209000) = 0x7f6b54e09000
7046  mmap(0x7f6b54e17000, 10368, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_ANONYMOUS, -1, 0) = 0x7f6b54e17000
7046  close(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x30>) = 0
7046  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36", O_RDONLY|O_CLOEXEC) = 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>
7046  newfstatat(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, "", {st_mode=S_IFREG|0755, st_size=1926232, ...}, AT_EMPTY_PATH) = 0
7046  mmap(NULL, 1974096, PROT_READ, MAP_PRIVATE|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0) = 0x7f6b54a1e000
7046  mmap(0x7f6b54a44000, 1400832, PROT_READ|PROT_EXEC, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0x26000) = 0x7f6b54a44000
7046  mmap(0x7f6b54b9a000, 339968, PROT_READ, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0x17c000) = 0x7f6b54b9a000
7046  mmap(0x7f6b54bed000, 24576, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0x1cf000) = 0x7f6b54bed000
7046  mmap(0x7f6b54bf3000, 53072, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_ANONYMOUS, -1, 0) = 0x7f6b54bf3000
7046  close(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>) = 0
7046  mmap(NULL, 8192, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_ANONYMOUS, -1, 0) = 0x7f6b54e66000
7046  mmap(NULL, 12288, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_ANONYMOUS, -1, 0) = 0x7f6b54e63000
7046  arch_prctl(ARCH_SET_FS, 0x7f6b54e63740) = 0
7046  set_tid_address(0x7f6b54e63a10)   = 7046
7046  set_robust_list(0x7f6b54e63a20, 24) = 0
7046  rseq(0x7f6b54e64060, 0x20, 0, 0x53053053) = 0
7046  mprotect(0x7f6b54bed000, 16384, PROT_READ) = 0
7046  mprotect(0x7f6b54a1c000, 4096, PROT_READ) = 0
7046  mprotect(0x7f6b54e86000, 4096, PROT_READ) = 0
7046  mprotect(0x7f6b54e09000, 45056, PROT_READ) = 0
7046  mprotect(0x561f22a12000, 4096, PROT_READ) = 0
7046  mprotect(0x7f6b54ecf000, 8192, PROT_READ) = 0
7046  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
7046  munmap(0x7f6b54e88000, 45467)     = 0
7046  getrandom("\xda\x6f\x88\x2b\x5f\x32\xed\x15", 8, GRND_NONBLOCK) = 8
7046  brk(NULL)                         = 0x561f32881000
7046  brk(0x561f328a2000)               = 0x561f328a2000
7046  futex(0x7f6b54e1773c, FUTEX_WAKE_PRIVATE, 2147483647) = 0
7046  newfstatat(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "", {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x3), ...}, AT_EMPTY_PATH) = 0
7046  ioctl(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, TCGETS, 0x7ffe98703870) = -1 ENOTTY (Inappropriate ioctl for device)
7046  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59) = 59
7046  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x42\x75\x7a\x7a\x20\x4c\x69\x67\x68\x74\x79\x65\x61\x72\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x31\x38\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x6e\x6f\x74\x20\x61\x6c\x69\x76\x65\x2e\x0a", 69) = 69
7046  close(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>) = 0
7046  exit_group(0)                     = ?
)strace";

const char* const debian12Tee =
    R"strace(7074  execve("\x70\x2f\x74\x65\x65", ["\x70\x2f\x74\x65\x65", "\x2f\x74\x6d\x70\x2f\x74\x65\x65\x6f\x75\x74"], 0x7fff794ef338 /* 51 vars */) = 0
7074  set_tid_address(0x7f33ad01aa10)   = 7074
7074  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x6c\x6f\x63\x61\x6c\x65\x2f\x43\x2e\x55\x54\x46\x2d\x38\x2f\x4c\x43\x5f\x43\x54\x59\x50\x45", O_RDONLY|O_CLOEXEC) = -1 ENOENT (No such file or directory)
7074  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x6c\x6f\x63\x61\x6c\x65\x2f\x43\x2e\x75\x74\x66\x38\x2f\x4c\x43\x5f\x43\x54\x59\x50\x45", O_RDONLY|O_CLOEXEC) = 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x6c\x6f\x63\x61\x6c\x65\x2f\x43\x2e\x75\x74\x66\x38\x2f\x4c\x43\x5f\x43\x54\x59\x50\x45>
7074  newfstatat(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x6c\x6f\x63\x61\x6c\x65\x2f\x43\x2e\x75\x74\x66\x38\x2f\x4c\x43\x5f\x43\x54\x59\x50\x45>, "", {st_mode=S_IFREG|0644, st_size=353616, ...}, AT_EMPTY_PATH) = 0
7074  mmap(NULL, 353616, PROT_READ, MAP_PRIVATE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x6c\x6f\x63\x61\x6c\x65\x2f\x43\x2e\x75\x74\x66\x38\x2f\x4c\x43\x5f\x43\x54\x59\x50\x45>, 0) = 0x7f33acfbd000
7074  close(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x6c\x6f\x63\x61\x6c\x65\x2f\x43\x2e\x75\x74\x66\x38\x2f\x4c\x43\x5f\x43\x54\x59\x50\x45>) = 0
7074  exit_group(0)                     = ?
)strace";

const char* const debian12Calls =
    R"strace(7069  execve("\x70\x2f\x63\x61\x6c\x6c\x73", ["\x70\x2f\x63\x61\x6c\x6c\x73"], 0x7ffdf09eac70 /* 51 vars */) = 0
7069  brk(NULL)                         = 0x37034000
7069  brk(0x37034d00)                   = 0x37034d00
7069  arch_prctl(ARCH_SET_FS, 0x37034380) = 0
7069  set_tid_address(0x37034650)       = 7069
7069  set_robust_list(0x37034660, 24)   = 0
7069  rseq(0x37034ca0, 0x20, 0, 0x53053053) = 0
7069  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
7069  readlink("\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x65\x78\x65", "\x2f\x6f\x70\x74\x2f\x70\x2f\x63\x61\x6c\x6c\x73", 4096) = 12
7069  getrandom("\xdb\x62\x8e\x3a\x6b\x25\xb8\xd6", 8, GRND_NONBLOCK) = 8
7069  brk(NULL)                         = 0x37034d00
7069  brk(0x37055d00)                   = 0x37055d00
7069  brk(0x37056000)                   = 0x37056000
7069  mprotect(0x4a0000, 16384, PROT_READ) = 0
7069  readlinkat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x65\x78\x65", "\x2f\x6f\x70\x74\x2f\x70\x2f\x63\x61\x6c\x6c\x73", 4096) = 12
7069  readlinkat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x63\x77\x64", "\x2f\x6f\x70\x74", 4096) = 4
7069  ioctl(1<\x2f\x74\x6d\x70\x2f\x63\x61\x6c\x6c\x73\x6f\x75\x74>, TIOCGWINSZ, 0x7ffcdaf07a88) = -1 ENOTTY (Inappropriate ioctl for device)
7069  fcntl(1<\x2f\x74\x6d\x70\x2f\x63\x61\x6c\x6c\x73\x6f\x75\x74>, F_GETFL) = 0x8001 (flags O_WRONLY|O_LARGEFILE)
7069  fcntl(1<\x2f\x74\x6d\x70\x2f\x63\x61\x6c\x6c\x73\x6f\x75\x74>, F_SETFL, O_WRONLY|O_NONBLOCK|O_LARGEFILE) = 0
7069  lseek(1<\x2f\x74\x6d\x70\x2f\x63\x61\x6c\x6c\x73\x6f\x75\x74>, 0, SEEK_CUR) = 0
7069  write(3<\x2f\x74\x6d\x70\x2f\x74\x68\x72\x65\x65>, "\x78\x0a", 2) = 2
7069  getpid()                          = 7069
7069  exit_group(0)                     = ?
)strace";

const char* const debian13StaticFullDisk =
    R"strace(6907  execve("\x70\x2f\x73\x74\x61\x74\x69\x63", ["\x70\x2f\x73\x74\x61\x74\x69\x63"], 0x7fff46376210 /* 51 vars */) = 0
6907  brk(NULL)                         = 0x32d70000
6907  brk(0x32d70d80)                   = 0x32d70d80
6907  arch_prctl(ARCH_SET_FS, 0x32d70400) = 0
6907  set_tid_address(0x32d706d0)       = 6907
6907  set_robust_list(0x32d706e0, 24)   = 0
6907  rseq(0x32d70d20, 0x20, 0, 0x53053053) = 0
6907  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
6907  readlink("\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x65\x78\x65", "\x2f\x6f\x70\x74\x2f\x70\x2f\x73\x74\x61\x74\x69\x63", 4096) = 13
6907  getrandom("\x84\x2b\x70\x30\x17\x69\x5f\xa0", 8, GRND_NONBLOCK) = 8
6907  brk(NULL)                         = 0x32d70d80
6907  brk(0x32d91d80)                   = 0x32d91d80
6907  brk(0x32d92000)                   = 0x32d92000
6907  mprotect(0x544000, 32768, PROT_READ) = 0
6907  futex(0x54f07c, FUTEX_WAKE_PRIVATE, 2147483647) = 0
6907  newfstatat(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, "", {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x7), ...}, AT_EMPTY_PATH) = 0
6907  ioctl(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, TCGETS, 0x7fffa6ceefc0) = -1 ENOTTY (Inappropriate ioctl for device)
6907  write(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59) = -1 ENOSPC (No space left on device)
6907  writev(2<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, [{iov_base="\x70\x65\x72\x73\x6f\x6e\x3a\x20\x77\x72\x69\x74\x65\x20\x65\x72\x72\x6f\x72", iov_len=19}, {iov_base="\x3a\x20", iov_len=2}, {iov_base="\x4e\x6f\x20\x73\x70\x61\x63\x65\x20\x6c\x65\x66\x74\x20\x6f\x6e\x20\x64\x65\x76\x69\x63\x65", iov_len=23}, {iov_base="\x0a", iov_len=1}], 4) = 45
6907  exit_group(1)                     = ?
)strace";

const char* const debian13Dynamic =
    R"strace(6919  execve("\x70\x2f\x64\x79\x6e\x61\x6d\x69\x63", ["\x70\x2f\x64\x79\x6e\x61\x6d\x69\x63"], 0x7fff2af954c0 /* 51 vars */) = 0
6919  brk(NULL)                         = 0x560103a41000
6919  mmap(NULL, 8192, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_ANONYMOUS, -1, 0) = 0x7fb5bdf00000
6919  access("\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x70\x72\x65\x6c\x6f\x61\x64", R_OK) = -1 ENOENT (No such file or directory)
6919  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65", O_RDONLY|O_CLOEXEC) = 3<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>
6919  fstat(3<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>, {st_mode=S_IFREG|0644, st_size=4183, ...}) = 0
6919  mmap(NULL, 4183, PROT_READ, MAP_PRIVATE, 3<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>, 0) = 0x7fb5bdefe000
6919  close(3<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>) = 0
6919  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36", O_RDONLY|O_CLOEXEC) = 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x33>
6919  fstat(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x33>, {st_mode=S_IFREG|0644, st_size=2497768, ...}) = 0
6919  mmap(NULL, 2511040, PROT_READ, MAP_PRIVATE|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x33>, 0) = 0x7fb5bdc00000
6919  mmap(0x7fb5bdc9d000, 1216512, PROT_READ|PROT_EXEC, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x33>, 0x9d000) = 0x7fb5bdc9d000
6919  mmap(0x7fb5bddc6000, 581632, PROT_READ, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x33>, 0x1c6000) = 0x7fb5bddc6000
6919  mmap(0x7fb5bde54000, 57344, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x33>, 0x254000) = 0x7fb5bde54000
6919  mmap(0x7fb5bde62000, 12480, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_ANONYMOUS, -1, 0) = 0x7fb5bde62000
6919  close(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x33>) = 0
6919  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36", O_RDONLY|O_CLOEXEC) = 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>
6919  fstat(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, {st_mode=S_IFREG|0755, st_size=1995216, ...}) = 0
6919  mmap(NULL, 2047568, PROT_READ, MAP_PRIVATE|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0) = 0x7fb5bda0c000
6919  mmap(0x7fb5bda34000, 1454080, PROT_READ|PROT_EXEC, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0x28000) = 0x7fb5bda34000
6919  mmap(0x7fb5bdb97000, 352256, PROT_READ, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0x18b000) = 0x7fb5bdb97000
6919  mmap(0x7fb5bdbed000, 24576, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0x1e0000) = 0x7fb5bdbed000
6919  mmap(0x7fb5bdbf3000, 52816, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_ANONYMOUS, -1, 0) = 0x7fb5bdbf3000
6919  close(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>) = 0
6919  mmap(NULL, 8192, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_ANONYMOUS, -1, 0) = 0x7fb5bdecf000
6919  mmap(NULL, 12288, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_ANONYMOUS, -1, 0) = 0x7fb5bdecc000
6919  arch_prctl(ARCH_SET_FS, 0x7fb5bdecc780) = 0
6919  set_tid_address(0x7fb5bdecca50)   = 6919
6919  set_robust_list(0x7fb5bdecca60, 24) = 0
6919  rseq(0x7fb5bdecc6a0, 0x20, 0, 0x53053053) = 0
6919  mprotect(0x7fb5bdbed000, 16384, PROT_READ) = 0
6919  mprotect(0x7fb5bda0a000, 4096, PROT_READ) = 0
6919  mprotect(0x7fb5bdefc000, 4096, PROT_READ) = 0
6919  mprotect(0x7fb5bde54000, 45056, PROT_READ) = 0
6919  mprotect(0x5600efe4b000, 4096, PROT_READ) = 0
6919  mprotect(0x7fb5bdf3e000, 8192, PROT_READ) = 0
6919  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
6919  munmap(0x7fb5bdefe000, 4183)      = 0
6919  futex(0x7fb5bde6273c, FUTEX_WAKE_PRIVATE, 2147483647) = 0
6919  getrandom("\x0f\x8f\x1a\xbc\x5c\x26\xa0\xbd", 8, GRND_NONBLOCK) = 8
6919  brk(NULL)                         = 0x560103a41000
6919  brk(0x560103a62000)               = 0x560103a62000
6919  fstat(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x3), ...}) = 0
6919  ioctl(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, TCGETS, 0x7ffcb45a1cf0) = -1 ENOTTY (Inappropriate ioctl for device)
6919  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59) = 59
6919  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x42\x75\x7a\x7a\x20\x4c\x69\x67\x68\x74\x79\x65\x61\x72\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x31\x38\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x6e\x6f\x74\x20\x61\x6c\x69\x76\x65\x2e\x0a", 69) = 69
6919  close(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>) = 0
6919  exit_group(0)                     = ?
)strace";

const char* const debian13StaticCloseInjected =
    R"strace(6911  execve("\x70\x2f\x73\x74\x61\x74\x69\x63", ["\x70\x2f\x73\x74\x61\x74\x69\x63"], 0x7fff640053e0 /* 51 vars */) = 0
6911  brk(NULL)                         = 0x30149000
6911  brk(0x30149d80)                   = 0x30149d80
6911  arch_prctl(ARCH_SET_FS, 0x30149400) = 0
6911  set_tid_address(0x301496d0)       = 6911
6911  set_robust_list(0x301496e0, 24)   = 0
6911  rseq(0x30149d20, 0x20, 0, 0x53053053) = 0
6911  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
6911  readlink("\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x65\x78\x65", "\x2f\x6f\x70\x74\x2f\x70\x2f\x73\x74\x61\x74\x69\x63", 4096) = 13
6911  getrandom("\x29\x91\x3d\x07\xad\xb9\xee\x25", 8, GRND_NONBLOCK) = 8
6911  brk(NULL)                         = 0x30149d80
6911  brk(0x3016ad80)                   = 0x3016ad80
6911  brk(0x3016b000)                   = 0x3016b000
6911  mprotect(0x544000, 32768, PROT_READ) = 0
6911  futex(0x54f07c, FUTEX_WAKE_PRIVATE, 2147483647) = 0
6911  newfstatat(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "", {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x3), ...}, AT_EMPTY_PATH) = 0
6911  ioctl(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, TCGETS, 0x7fffb10ad750) = -1 ENOTTY (Inappropriate ioctl for device)
6911  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59) = 59
6911  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x42\x75\x7a\x7a\x20\x4c\x69\x67\x68\x74\x79\x65\x61\x72\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x31\x38\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x6e\x6f\x74\x20\x61\x6c\x69\x76\x65\x2e\x0a", 69) = 69
6911  close(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>) = -1 EIO (Input/output error) (INJECTED)
6911  writev(2<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, [{iov_base="\x70\x65\x72\x73\x6f\x6e\x3a\x20\x77\x72\x69\x74\x65\x20\x65\x72\x72\x6f\x72", iov_len=19}, {iov_base="\x3a\x20", iov_len=2}, {iov_base="\x49\x6e\x70\x75\x74\x2f\x6f\x75\x74\x70\x75\x74\x20\x65\x72\x72\x6f\x72", iov_len=18}, {iov_base="\x0a", iov_len=1}], 4) = 40
6911  exit_group(1)                     = ?
)strace";

const char* const unstableStatic =
    R"strace(6969  execve("\x70\x2f\x73\x74\x61\x74\x69\x63", ["\x70\x2f\x73\x74\x61\x74\x69\x63"], 0x7fffc60d35d0 /* 51 vars */) = 0
6969  brk(NULL)                         = 0x2c4a6000
6969  brk(0x2c4a6d80)                   = 0x2c4a6d80
6969  arch_prctl(ARCH_SET_FS, 0x2c4a6400) = 0
6969  set_tid_address(0x2c4a66d0)       = 6969
6969  set_robust_list(0x2c4a66e0, 24)   = 0
6969  rseq({cpu_id_start=0, cpu_id=RSEQ_CPU_ID_UNINITIALIZED, rseq_cs=NULL, flags=0, node_id=0, mm_cid=0, slice_ctrl={request=0, granted=0, __reserved=0}, __reserved=0}, 32, 0, 0x53053053) = 0
6969  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
6969  readlink("\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x65\x78\x65", "\x2f\x6f\x70\x74\x2f\x70\x2f\x73\x74\x61\x74\x69\x63", 4096) = 13
6969  getrandom("\x2b\x07\x6b\x86\x89\x7c\x55\x99", 8, GRND_NONBLOCK) = 8
6969  brk(NULL)                         = 0x2c4a6d80
6969  brk(0x2c4c7d80)                   = 0x2c4c7d80
6969  brk(0x2c4c8000)                   = 0x2c4c8000
6969  mprotect(0x544000, 32768, PROT_READ) = 0
6969  futex(0x54f07c, FUTEX_WAKE_PRIVATE, 2147483647) = 0
6969  newfstatat(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "", {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x3), ...}, AT_EMPTY_PATH) = 0
6969  ioctl(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, TCGETS, 0x7fffa07c7330) = -1 ENOTTY (Inappropriate ioctl for device)
6969  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59) = 59
6969  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x42\x75\x7a\x7a\x20\x4c\x69\x67\x68\x74\x79\x65\x61\x72\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x31\x38\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x6e\x6f\x74\x20\x61\x6c\x69\x76\x65\x2e\x0a", 69) = 69
6969  close(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>) = 0
6969  exit_group(0)                     = ?
)strace";

const char* const unstableDynamic =
    R"strace(6984  execve("\x70\x2f\x64\x79\x6e\x61\x6d\x69\x63", ["\x70\x2f\x64\x79\x6e\x61\x6d\x69\x63"], 0x7ffe71cef830 /* 51 vars */) = 0
6984  brk(NULL)                         = 0x56489efb4000
6984  mmap(NULL, 8192, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_ANONYMOUS, -1, 0) = 0x7f8996b71000
6984  access("\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x70\x72\x65\x6c\x6f\x61\x64", R_OK) = -1 ENOENT (No such file or directory)
6984  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65", O_RDONLY|O_CLOEXEC) = 3<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>
6984  fstat(3<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>, {st_mode=S_IFREG|0644, st_size=4178, ...}) = 0
6984  mmap(NULL, 4178, PROT_READ, MAP_PRIVATE, 3<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>, 0) = 0x7f8996b6f000
6984  close(3<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>) = 0
6984  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36", O_RDONLY|O_CLOEXEC) = 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x36>
6984  fstat(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x36>, {st_mode=S_IFREG|0644, st_size=2793000, ...}) = 0
6984  mmap(NULL, 2811072, PROT_READ, MAP_PRIVATE|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x36>, 0) = 0x7f8996800000
6984  mmap(0x7f89968a6000, 1437696, PROT_READ|PROT_EXEC, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x36>, 0xa6000) = 0x7f89968a6000
6984  mmap(0x7f8996a05000, 606208, PROT_READ, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x36>, 0x205000) = 0x7f8996a05000
6984  mmap(0x7f8996a99000, 73728, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x36>, 0x298000) = 0x7f8996a99000
6984  mmap(0x7f8996aab000, 13504, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_ANONYMOUS, -1, 0) = 0x7f8996aab000
6984  close(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x36>) = 0
6984  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36", O_RDONLY|O_CLOEXEC) = 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>
6984  fstat(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, {st_mode=S_IFREG|0755, st_size=2014248, ...}) = 0
6984  mmap(NULL, 2055568, PROT_READ, MAP_PRIVATE|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0) = 0x7f899660a000
6984  mmap(0x7f8996632000, 1474560, PROT_READ|PROT_EXEC, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0x28000) = 0x7f8996632000
6984  mmap(0x7f899679a000, 339968, PROT_READ, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0x190000) = 0x7f899679a000
6984  mmap(0x7f89967ed000, 24576, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0x1e3000) = 0x7f89967ed000
6984  mmap(0x7f89967f3000, 52624, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_ANONYMOUS, -1, 0) = 0x7f89967f3000
6984  close(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>) = 0
6984  mmap(NULL, 8192, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_ANONYMOUS, -1, 0) = 0x7f8996b3f000
6984  mmap(NULL, 12288, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_ANONYMOUS, -1, 0) = 0x7f8996b3c000
6984  arch_prctl(ARCH_SET_FS, 0x7f8996b3c780) = 0
6984  set_tid_address(0x7f8996b3cda8)   = 6984
6984  set_robust_list(0x7f8996b3ca60, 24) = 0
6984  rseq({cpu_id_start=0, cpu_id=RSEQ_CPU_ID_UNINITIALIZED, rseq_cs=NULL, flags=0, node_id=0, mm_cid=0, slice_ctrl={request=0, granted=0, __reserved=0}, __reserved=0}, 32, 0, 0x53053053) = 0
6984  mprotect(0x7f89967ed000, 16384, PROT_READ) = 0
6984  mprotect(0x7f8996608000, 4096, PROT_READ) = 0
6984  mprotect(0x7f8996b6d000, 4096, PROT_READ) = 0
6984  mprotect(0x7f8996a99000, 61440, PROT_READ) = 0
6984  mprotect(0x564876874000, 4096, PROT_READ) = 0
6984  mprotect(0x7f8996bb0000, 8192, PROT_READ) = 0
6984  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
6984  getrandom("\x47\x19\xff\xd3\x45\x15\x12\xa9", 8, GRND_NONBLOCK) = 8
6984  munmap(0x7f8996b6f000, 4178)      = 0
6984  futex(0x7f8996aab87c, FUTEX_WAKE_PRIVATE, 2147483647) = 0
6984  brk(NULL)                         = 0x56489efb4000
6984  brk(0x56489efe7000)               = 0x56489efe7000
6984  fstat(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x3), ...}) = 0
6984  ioctl(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, TCGETS2, 0x7fff0e228790) = -1 ENOTTY (Inappropriate ioctl for device)
6984  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59) = 59
6984  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x42\x75\x7a\x7a\x20\x4c\x69\x67\x68\x74\x79\x65\x61\x72\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x31\x38\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x6e\x6f\x74\x20\x61\x6c\x69\x76\x65\x2e\x0a", 69) = 69
6984  close(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>) = 0
6984  exit_group(0)                     = ?
)strace";

const char* const unstableDynamicOutputClosed =
    R"strace(6987  execve("\x70\x2f\x64\x79\x6e\x61\x6d\x69\x63", ["\x70\x2f\x64\x79\x6e\x61\x6d\x69\x63"], 0x7ffffb6be690 /* 51 vars */) = 0
6987  brk(NULL)                         = 0x5573e012b000
6987  mmap(NULL, 8192, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_ANONYMOUS, -1, 0) = 0x7fc1f5cfe000
6987  access("\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x70\x72\x65\x6c\x6f\x61\x64", R_OK) = -1 ENOENT (No such file or directory)
6987  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65", O_RDONLY|O_CLOEXEC) = 1<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>
6987  fstat(1<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>, {st_mode=S_IFREG|0644, st_size=4178, ...}) = 0
6987  mmap(NULL, 4178, PROT_READ, MAP_PRIVATE, 1<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>, 0) = 0x7fc1f5cfc000
6987  close(1<\x2f\x65\x74\x63\x2f\x6c\x64\x2e\x73\x6f\x2e\x63\x61\x63\x68\x65>) = 0
6987  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36", O_RDONLY|O_CLOEXEC) = 1<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x36>
6987  fstat(1<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x36>, {st_mode=S_IFREG|0644, st_size=2793000, ...}) = 0
6987  mmap(NULL, 2811072, PROT_READ, MAP_PRIVATE|MAP_DENYWRITE, 1<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x36>, 0) = 0x7fc1f5a00000
6987  mmap(0x7fc1f5aa6000, 1437696, PROT_READ|PROT_EXEC, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 1<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x36>, 0xa6000) = 0x7fc1f5aa6000
6987  mmap(0x7fc1f5c05000, 606208, PROT_READ, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 1<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x36>, 0x205000) = 0x7fc1f5c05000
6987  mmap(0x7fc1f5c99000, 73728, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 1<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x36>, 0x298000) = 0x7fc1f5c99000
6987  mmap(0x7fc1f5cab000, 13504, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_ANONYMOUS, -1, 0) = 0x7fc1f5cab000
6987  close(1<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x73\x74\x64\x63\x2b\x2b\x2e\x73\x6f\x2e\x36\x2e\x30\x2e\x33\x36>) = 0
6987  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36", O_RDONLY|O_CLOEXEC) = 1<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>
6987  fstat(1<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, {st_mode=S_IFREG|0755, st_size=2014248, ...}) = 0
6987  mmap(NULL, 2055568, PROT_READ, MAP_PRIVATE|MAP_DENYWRITE, 1<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0) = 0x7fc1f580a000
6987  mmap(0x7fc1f5832000, 1474560, PROT_READ|PROT_EXEC, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 1<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0x28000) = 0x7fc1f5832000
6987  mmap(0x7fc1f599a000, 339968, PROT_READ, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 1<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0x190000) = 0x7fc1f599a000
6987  mmap(0x7fc1f59ed000, 24576, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_DENYWRITE, 1<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>, 0x1e3000) = 0x7fc1f59ed000
6987  mmap(0x7fc1f59f3000, 52624, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_FIXED|MAP_ANONYMOUS, -1, 0) = 0x7fc1f59f3000
6987  close(1<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x78\x38\x36\x5f\x36\x34\x2d\x6c\x69\x6e\x75\x78\x2d\x67\x6e\x75\x2f\x6c\x69\x62\x63\x2e\x73\x6f\x2e\x36>) = 0
6987  mmap(NULL, 8192, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_ANONYMOUS, -1, 0) = 0x7fc1f5ccc000
6987  mmap(NULL, 12288, PROT_READ|PROT_WRITE, MAP_PRIVATE|MAP_ANONYMOUS, -1, 0) = 0x7fc1f5cc9000
6987  arch_prctl(ARCH_SET_FS, 0x7fc1f5cc9780) = 0
6987  set_tid_address(0x7fc1f5cc9da8)   = 6987
6987  set_robust_list(0x7fc1f5cc9a60, 24) = 0
6987  rseq({cpu_id_start=0, cpu_id=RSEQ_CPU_ID_UNINITIALIZED, rseq_cs=NULL, flags=0, node_id=0, mm_cid=0, slice_ctrl={request=0, granted=0, __reserved=0}, __reserved=0}, 32, 0, 0x53053053) = 0
6987  mprotect(0x7fc1f59ed000, 16384, PROT_READ) = 0
6987  mprotect(0x7fc1f5808000, 4096, PROT_READ) = 0
6987  mprotect(0x7fc1f5cfa000, 4096, PROT_READ) = 0
6987  mprotect(0x7fc1f5c99000, 61440, PROT_READ) = 0
6987  mprotect(0x5573cbf61000, 4096, PROT_READ) = 0
6987  mprotect(0x7fc1f5d3d000, 8192, PROT_READ) = 0
6987  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
6987  getrandom("\xc0\x96\x11\x61\x4e\x3f\x01\xc7", 8, GRND_NONBLOCK) = 8
6987  munmap(0x7fc1f5cfc000, 4178)      = 0
6987  futex(0x7fc1f5cab87c, FUTEX_WAKE_PRIVATE, 2147483647) = 0
6987  brk(NULL)                         = 0x5573e012b000
6987  brk(0x5573e015e000)               = 0x5573e015e000
6987  fstat(1, 0x7ffe2f374850)          = -1 EBADF (Bad file descriptor)
6987  write(1, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59) = -1 EBADF (Bad file descriptor)
6987  writev(2<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, [{iov_base="\x70\x65\x72\x73\x6f\x6e\x3a\x20\x77\x72\x69\x74\x65\x20\x65\x72\x72\x6f\x72", iov_len=19}, {iov_base="\x3a\x20", iov_len=2}, {iov_base="\x42\x61\x64\x20\x66\x69\x6c\x65\x20\x64\x65\x73\x63\x72\x69\x70\x74\x6f\x72", iov_len=19}, {iov_base="\x0a", iov_len=1}], 4) = 41
6987  exit_group(1)                     = ?
)strace";

const char* const unstableStaticErrorWriteShort =
    R"strace(6981  execve("\x70\x2f\x73\x74\x61\x74\x69\x63", ["\x70\x2f\x73\x74\x61\x74\x69\x63"], 0x7ffd1dc0aa50 /* 51 vars */) = 0
6981  brk(NULL)                         = 0x373c5000
6981  brk(0x373c5d80)                   = 0x373c5d80
6981  arch_prctl(ARCH_SET_FS, 0x373c5400) = 0
6981  set_tid_address(0x373c56d0)       = 6981
6981  set_robust_list(0x373c56e0, 24)   = 0
6981  rseq({cpu_id_start=0, cpu_id=RSEQ_CPU_ID_UNINITIALIZED, rseq_cs=NULL, flags=0, node_id=0, mm_cid=0, slice_ctrl={request=0, granted=0, __reserved=0}, __reserved=0}, 32, 0, 0x53053053) = 0
6981  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
6981  readlink("\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x65\x78\x65", "\x2f\x6f\x70\x74\x2f\x70\x2f\x73\x74\x61\x74\x69\x63", 4096) = 13
6981  getrandom("\x6f\xb6\x27\xd2\x7f\x68\x13\xeb", 8, GRND_NONBLOCK) = 8
6981  brk(NULL)                         = 0x373c5d80
6981  brk(0x373e6d80)                   = 0x373e6d80
6981  brk(0x373e7000)                   = 0x373e7000
6981  mprotect(0x544000, 32768, PROT_READ) = 0
6981  futex(0x54f07c, FUTEX_WAKE_PRIVATE, 2147483647) = 0
6981  newfstatat(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, "", {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x7), ...}, AT_EMPTY_PATH) = 0
6981  ioctl(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, TCGETS, 0x7ffc372088d0) = -1 ENOTTY (Inappropriate ioctl for device)
6981  write(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59) = -1 ENOSPC (No space left on device)
6981  writev(2<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, [{iov_base="\x70\x65\x72\x73\x6f\x6e\x3a\x20\x77\x72\x69\x74\x65\x20\x65\x72\x72\x6f\x72", iov_len=19}, {iov_base="\x3a\x20", iov_len=2}, {iov_base="\x4e\x6f\x20\x73\x70\x61\x63\x65\x20\x6c\x65\x66\x74\x20\x6f\x6e\x20\x64\x65\x76\x69\x63\x65", iov_len=23}, {iov_base="\x0a", iov_len=1}], 4) = 3 (INJECTED)
6981  writev(2<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, [{iov_base="\x73\x6f\x6e\x3a\x20\x77\x72\x69\x74\x65\x20\x65\x72\x72\x6f\x72", iov_len=16}, {iov_base="\x3a\x20", iov_len=2}, {iov_base="\x4e\x6f\x20\x73\x70\x61\x63\x65\x20\x6c\x65\x66\x74\x20\x6f\x6e\x20\x64\x65\x76\x69\x63\x65", iov_len=23}, {iov_base="\x0a", iov_len=1}], 4) = 42
6981  exit_group(1)                     = ?
)strace";

const char* const unstableStaticBesideOthers =
    R"strace(7013  execve("\x70\x2f\x73\x74\x61\x74\x69\x63", ["\x70\x2f\x73\x74\x61\x74\x69\x63"], 0x55a3d6478d98 /* 51 vars */ <unfinished ...>
7011  dup2(3<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, 1 <unfinished ...>
7012  fcntl(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, F_DUPFD, 10 <unfinished ...>
7011  <... dup2 resumed>)               = 1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>
7012  <... fcntl resumed>)              = 11<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>
7011  close(3<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c> <unfinished ...>
7010  <... vfork resumed>)              = 7013
7012  close(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c> <unfinished ...>
7011  <... close resumed>)              = 0
7010  rt_sigprocmask(SIG_SETMASK, [] <unfinished ...>
7012  <... close resumed>)              = 0
7010  <... rt_sigprocmask resumed>, ~[KILL STOP RTMIN RT_1], 8) = 0
7011  execve("\x70\x2f\x73\x74\x61\x74\x69\x63", ["\x70\x2f\x73\x74\x61\x74\x69\x63"], 0x55a3d6479098 /* 51 vars */ <unfinished ...>
7010  wait4(-1 <unfinished ...>
7013  <... execve resumed>)             = 0
7012  fcntl(11<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, F_SETFD, FD_CLOEXEC) = 0
7012  dup2(3<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, 1) = 1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>
7012  close(3<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c> <unfinished ...>
7011  <... execve resumed>)             = 0
7012  <... close resumed>)              = 0
7013  brk(NULL <unfinished ...>
7012  execve("\x70\x2f\x73\x74\x61\x74\x69\x63", ["\x70\x2f\x73\x74\x61\x74\x69\x63"], 0x55a3d6479098 /* 51 vars */ <unfinished ...>
7013  <... brk resumed>)                = 0x1b3e5000
7013  brk(0x1b3e5d80)                   = 0x1b3e5d80
7013  arch_prctl(ARCH_SET_FS, 0x1b3e5400 <unfinished ...>
7011  brk(NULL <unfinished ...>
7013  <... arch_prctl resumed>)         = 0
7011  <... brk resumed>)                = 0x19a90000
7013  set_tid_address(0x1b3e56d0 <unfinished ...>
7012  <... execve resumed>)             = 0
7011  brk(0x19a90d80 <unfinished ...>
7013  <... set_tid_address resumed>)    = 7013
7013  set_robust_list(0x1b3e56e0, 24 <unfinished ...>
7011  <... brk resumed>)                = 0x19a90d80
7013  <... set_robust_list resumed>)    = 0
7011  arch_prctl(ARCH_SET_FS, 0x19a90400 <unfinished ...>
7013  rseq({cpu_id_start=0, cpu_id=RSEQ_CPU_ID_UNINITIALIZED, rseq_cs=NULL, flags=0, node_id=0, mm_cid=0, slice_ctrl={request=0, granted=0, __reserved=0}, __reserved=0}, 32, 0, 0x53053053 <unfinished ...>
7011  <... arch_prctl resumed>)         = 0
7013  <... rseq resumed>)               = 0
7011  set_tid_address(0x19a906d0 <unfinished ...>
7013  prlimit64(0, RLIMIT_STACK, NULL <unfinished ...>
7012  brk(NULL <unfinished ...>
7011  <... set_tid_address resumed>)    = 7011
7013  <... prlimit64 resumed>, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
7012  <... brk resumed>)                = 0x195f4000
7011  set_robust_list(0x19a906e0, 24 <unfinished ...>
7013  readlink("\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x65\x78\x65" <unfinished ...>
7012  brk(0x195f4d80 <unfinished ...>
7011  <... set_robust_list resumed>)    = 0
7013  <... readlink resumed>, "\x2f\x6f\x70\x74\x2f\x70\x2f\x73\x74\x61\x74\x69\x63", 4096) = 13
7012  <... brk resumed>)                = 0x195f4d80
7011  rseq({cpu_id_start=0, cpu_id=RSEQ_CPU_ID_UNINITIALIZED, rseq_cs=NULL, flags=0, node_id=0, mm_cid=0, slice_ctrl={request=0, granted=0, __reserved=0}, __reserved=0}, 32, 0, 0x53053053 <unfinished ...>
7013  getrandom( <unfinished ...>
7012  arch_prctl(ARCH_SET_FS, 0x195f4400 <unfinished ...>
7011  <... rseq resumed>)               = 0
7013  <... getrandom resumed>"\x74\x58\x08\xf3\x6d\x9e\x5a\x43", 8, GRND_NONBLOCK) = 8
7012  <... arch_prctl resumed>)         = 0
7011  prlimit64(0, RLIMIT_STACK, NULL <unfinished ...>
7013  brk(NULL <unfinished ...>
7012  set_tid_address(0x195f46d0 <unfinished ...>
7011  <... prlimit64 resumed>, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
7013  <... brk resumed>)                = 0x1b3e5d80
7012  <... set_tid_address resumed>)    = 7012
7011  readlink("\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x65\x78\x65" <unfinished ...>
7013  brk(0x1b406d80 <unfinished ...>
7012  set_robust_list(0x195f46e0, 24 <unfinished ...>
7013  <... brk resumed>)                = 0x1b406d80
7012  <... set_robust_list resumed>)    = 0
7011  <... readlink resumed>, "\x2f\x6f\x70\x74\x2f\x70\x2f\x73\x74\x61\x74\x69\x63", 4096) = 13
7013  brk(0x1b407000 <unfinished ...>
7012  rseq({cpu_id_start=0, cpu_id=RSEQ_CPU_ID_UNINITIALIZED, rseq_cs=NULL, flags=0, node_id=0, mm_cid=0, slice_ctrl={request=0, granted=0, __reserved=0}, __reserved=0}, 32, 0, 0x53053053 <unfinished ...>
7013  <... brk resumed>)                = 0x1b407000
7011  getrandom( <unfinished ...>
7012  <... rseq resumed>)               = 0
7011  <... getrandom resumed>"\x83\x94\x12\x5a\x97\xbf\xa3\x0b", 8, GRND_NONBLOCK) = 8
7013  mprotect(0x544000, 32768, PROT_READ <unfinished ...>
7012  prlimit64(0, RLIMIT_STACK, NULL <unfinished ...>
7011  brk(NULL <unfinished ...>
7013  <... mprotect resumed>)           = 0
7012  <... prlimit64 resumed>, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
7011  <... brk resumed>)                = 0x19a90d80
7013  futex(0x54f07c, FUTEX_WAKE_PRIVATE, 2147483647 <unfinished ...>
7012  readlink("\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x65\x78\x65" <unfinished ...>
7011  brk(0x19ab1d80 <unfinished ...>
7013  <... futex resumed>)              = 0
7012  <... readlink resumed>, "\x2f\x6f\x70\x74\x2f\x70\x2f\x73\x74\x61\x74\x69\x63", 4096) = 13
7011  <... brk resumed>)                = 0x19ab1d80
7013  newfstatat(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "" <unfinished ...>
7012  getrandom( <unfinished ...>
7011  brk(0x19ab2000 <unfinished ...>
7013  <... newfstatat resumed>, {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x3), ...}, AT_EMPTY_PATH) = 0
7012  <... getrandom resumed>"\x6b\xb2\x56\xed\x64\x7e\xb8\xfe", 8, GRND_NONBLOCK) = 8
7011  <... brk resumed>)                = 0x19ab2000
7013  ioctl(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, TCGETS <unfinished ...>
7012  brk(NULL <unfinished ...>
7011  mprotect(0x544000, 32768, PROT_READ <unfinished ...>
7013  <... ioctl resumed>, 0x7fff41578f90) = -1 ENOTTY (Inappropriate ioctl for device)
7012  <... brk resumed>)                = 0x195f4d80
7011  <... mprotect resumed>)           = 0
7013  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59 <unfinished ...>
7012  brk(0x19615d80 <unfinished ...>
7011  futex(0x54f07c, FUTEX_WAKE_PRIVATE, 2147483647 <unfinished ...>
7013  <... write resumed>)              = 59
7012  <... brk resumed>)                = 0x19615d80
7011  <... futex resumed>)              = 0
7013  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x42\x75\x7a\x7a\x20\x4c\x69\x67\x68\x74\x79\x65\x61\x72\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x31\x38\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x6e\x6f\x74\x20\x61\x6c\x69\x76\x65\x2e\x0a", 69 <unfinished ...>
7012  brk(0x19616000 <unfinished ...>
7013  <... write resumed>)              = 69
7012  <... brk resumed>)                = 0x19616000
7011  newfstatat(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "" <unfinished ...>
7013  close(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c> <unfinished ...>
7012  mprotect(0x544000, 32768, PROT_READ <unfinished ...>
7011  <... newfstatat resumed>, {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x3), ...}, AT_EMPTY_PATH) = 0
7013  <... close resumed>)              = 0
7012  <... mprotect resumed>)           = 0
7011  ioctl(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, TCGETS <unfinished ...>
7013  exit_group(0 <unfinished ...>
7012  futex(0x54f07c, FUTEX_WAKE_PRIVATE, 2147483647 <unfinished ...>
7013  <... exit_group resumed>)         = ?
7011  <... ioctl resumed>, 0x7fff71ce27e0) = -1 ENOTTY (Inappropriate ioctl for device)
7012  <... futex resumed>)              = 0
7011  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59 <unfinished ...>
7012  newfstatat(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "" <unfinished ...>
7011  <... write resumed>)              = 59
7010  <... wait4 resumed>, [{WIFEXITED(s) && WEXITSTATUS(s) == 0}], 0, NULL) = 7013
7012  <... newfstatat resumed>, {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x3), ...}, AT_EMPTY_PATH) = 0
7011  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x42\x75\x7a\x7a\x20\x4c\x69\x67\x68\x74\x79\x65\x61\x72\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x31\x38\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x6e\x6f\x74\x20\x61\x6c\x69\x76\x65\x2e\x0a", 69 <unfinished ...>
7010  --- SIGCHLD {si_signo=SIGCHLD, si_code=CLD_EXITED, si_pid=7013, si_uid=0, si_status=0, si_utime=0, si_stime=0} ---
7012  ioctl(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, TCGETS <unfinished ...>
7010  rt_sigreturn({mask=[]} <unfinished ...>
7011  <... write resumed>)              = 69
7012  <... ioctl resumed>, 0x7ffd0dc88ce0) = -1 ENOTTY (Inappropriate ioctl for device)
7010  <... rt_sigreturn resumed>)       = 7013
7011  close(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c> <unfinished ...>
7010  wait4(-1 <unfinished ...>
7012  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59 <unfinished ...>
7010  <... wait4 resumed>, 0x7ffcec44064c, WNOHANG, NULL) = 0
7011  <... close resumed>)              = 0
7012  <... write resumed>)              = 59
7010  dup2(11<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, 1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c> <unfinished ...>
7012  write(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x42\x75\x7a\x7a\x20\x4c\x69\x67\x68\x74\x79\x65\x61\x72\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x31\x38\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x6e\x6f\x74\x20\x61\x6c\x69\x76\x65\x2e\x0a", 69 <unfinished ...>
7011  exit_group(0 <unfinished ...>
7010  <... dup2 resumed>)               = 1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>
7012  <... write resumed>)              = 69
7011  <... exit_group resumed>)         = ?
7010  close(11<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c> <unfinished ...>
7012  close(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c> <unfinished ...>
7010  <... close resumed>)              = 0
7010  wait4(-1 <unfinished ...>
7012  <... close resumed>)              = 0
7010  <... wait4 resumed>, [{WIFEXITED(s) && WEXITSTATUS(s) == 0}], WNOHANG, NULL) = 7011
7012  exit_group(0 <unfinished ...>
7010  --- SIGCHLD {si_signo=SIGCHLD, si_code=CLD_EXITED, si_pid=7011, si_uid=0, si_status=0, si_utime=0, si_stime=0} ---
7012  <... exit_group resumed>)         = ?
7010  rt_sigreturn({mask=[]})           = 7011
7010  --- SIGCHLD {si_signo=SIGCHLD, si_code=CLD_EXITED, si_pid=7012, si_uid=0, si_status=0, si_utime=0, si_stime=0} ---
7010  rt_sigreturn({mask=[]})           = 7011
7010  wait4(-1, [{WIFEXITED(s) && WEXITSTATUS(s) == 0}], WNOHANG, NULL) = 7012
7010  wait4(-1, 0x7ffcec4405ac, WNOHANG, NULL) = -1 ECHILD (No child processes)
7010  exit_group(0)                     = ?
)strace";

const char* const unstableTee =
    R"strace(7004  execve("\x70\x2f\x74\x65\x65", ["\x70\x2f\x74\x65\x65", "\x2f\x74\x6d\x70\x2f\x74\x65\x65\x6f\x75\x74"], 0x7ffe1e6f0678 /* 51 vars */) = 0
7004  set_tid_address(0x7fc1fbc58d68)   = 7004
7004  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x75\x73\x72\x2f\x73\x68\x61\x72\x65\x2f\x6c\x6f\x63\x61\x6c\x65\x2f\x6c\x6f\x63\x61\x6c\x65\x2e\x61\x6c\x69\x61\x73", O_RDONLY|O_CLOEXEC) = -1 ENOENT (No such file or directory)
7004  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x6c\x6f\x63\x61\x6c\x65\x2f\x43\x2e\x55\x54\x46\x2d\x38\x2f\x4c\x43\x5f\x43\x54\x59\x50\x45", O_RDONLY|O_CLOEXEC) = -1 ENOENT (No such file or directory)
7004  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x6c\x6f\x63\x61\x6c\x65\x2f\x43\x2e\x75\x74\x66\x38\x2f\x4c\x43\x5f\x43\x54\x59\x50\x45", O_RDONLY|O_CLOEXEC) = 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x6c\x6f\x63\x61\x6c\x65\x2f\x43\x2e\x75\x74\x66\x38\x2f\x4c\x43\x5f\x43\x54\x59\x50\x45>
7004  fstat(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x6c\x6f\x63\x61\x6c\x65\x2f\x43\x2e\x75\x74\x66\x38\x2f\x4c\x43\x5f\x43\x54\x59\x50\x45>, {st_mode=S_IFREG|0644, st_size=369120, ...}) = 0
7004  mmap(NULL, 369120, PROT_READ, MAP_PRIVATE, 3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x6c\x6f\x63\x61\x6c\x65\x2f\x43\x2e\x75\x74\x66\x38\x2f\x4c\x43\x5f\x43\x54\x59\x50\x45>, 0) = 0x7fc1fbbed000
7004  close(3<\x2f\x75\x73\x72\x2f\x6c\x69\x62\x2f\x6c\x6f\x63\x61\x6c\x65\x2f\x43\x2e\x75\x74\x66\x38\x2f\x4c\x43\x5f\x43\x54\x59\x50\x45>) = 0
7004  fadvise64(0<\x70\x69\x70\x65\x3a\x5b\x38\x39\x36\x36\x33\x5d>, 0, 0, POSIX_FADV_SEQUENTIAL) = -1 ESPIPE (Illegal seek)
7004  openat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x74\x6d\x70\x2f\x74\x65\x65\x6f\x75\x74", O_WRONLY|O_CREAT|O_TRUNC, 0666) = 3<\x2f\x74\x6d\x70\x2f\x74\x65\x65\x6f\x75\x74>
7004  read(0<\x70\x69\x70\x65\x3a\x5b\x38\x39\x36\x36\x33\x5d>, "\x68\x69\x0a", 8192) = 3
7004  write(3<\x2f\x74\x6d\x70\x2f\x74\x65\x65\x6f\x75\x74>, "\x68\x69\x0a", 3) = 3
7004  read(0<\x70\x69\x70\x65\x3a\x5b\x38\x39\x36\x36\x33\x5d>, "", 8192) = 0
7004  close(3<\x2f\x74\x6d\x70\x2f\x74\x65\x65\x6f\x75\x74>) = 0
7004  close(0<\x70\x69\x70\x65\x3a\x5b\x38\x39\x36\x36\x33\x5d>) = 0
7004  close(1<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>) = 0
7004  close(2<\x2f\x64\x65\x76\x2f\x6e\x75\x6c\x6c>) = 0
7004  exit_group(0)                     = ?
)strace";

const char* const unstableCalls =
    R"strace(7000  execve("\x70\x2f\x63\x61\x6c\x6c\x73", ["\x70\x2f\x63\x61\x6c\x6c\x73"], 0x7fff0bc76ba0 /* 51 vars */) = 0
7000  brk(NULL)                         = 0x21b40000
7000  brk(0x21b40d00)                   = 0x21b40d00
7000  arch_prctl(ARCH_SET_FS, 0x21b40380) = 0
7000  set_tid_address(0x21b40650)       = 7000
7000  set_robust_list(0x21b40660, 24)   = 0
7000  rseq({cpu_id_start=0, cpu_id=RSEQ_CPU_ID_UNINITIALIZED, rseq_cs=NULL, flags=0, node_id=0, mm_cid=0, slice_ctrl={request=0, granted=0, __reserved=0}, __reserved=0}, 32, 0, 0x53053053) = 0
7000  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
7000  readlink("\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x65\x78\x65", "\x2f\x6f\x70\x74\x2f\x70\x2f\x63\x61\x6c\x6c\x73", 4096) = 12
7000  getrandom("\x0f\x74\xa8\x30\xf9\x3a\x23\x3f", 8, GRND_NONBLOCK) = 8
7000  brk(NULL)                         = 0x21b40d00
7000  brk(0x21b61d00)                   = 0x21b61d00
7000  brk(0x21b62000)                   = 0x21b62000
7000  mprotect(0x4a0000, 16384, PROT_READ) = 0
7000  readlinkat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x65\x78\x65", "\x2f\x6f\x70\x74\x2f\x70\x2f\x63\x61\x6c\x6c\x73", 4096) = 12
7000  readlinkat(AT_FDCWD<\x2f\x6f\x70\x74>, "\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x63\x77\x64", "\x2f\x6f\x70\x74", 4096) = 4
7000  ioctl(1<\x2f\x74\x6d\x70\x2f\x63\x61\x6c\x6c\x73\x6f\x75\x74>, TIOCGWINSZ, 0x7ffc8a2f9c78) = -1 ENOTTY (Inappropriate ioctl for device)
7000  fcntl(1<\x2f\x74\x6d\x70\x2f\x63\x61\x6c\x6c\x73\x6f\x75\x74>, F_GETFL) = 0x8001 (flags O_WRONLY|O_LARGEFILE)
7000  fcntl(1<\x2f\x74\x6d\x70\x2f\x63\x61\x6c\x6c\x73\x6f\x75\x74>, F_SETFL, O_WRONLY|O_NONBLOCK|O_LARGEFILE) = 0
7000  lseek(1<\x2f\x74\x6d\x70\x2f\x63\x61\x6c\x6c\x73\x6f\x75\x74>, 0, SEEK_CUR) = 0
7000  write(3<\x2f\x74\x6d\x70\x2f\x74\x68\x72\x65\x65>, "\x78\x0a", 2) = 2
7000  getpid()                          = 7000
7000  exit_group(0)                     = ?
)strace";

const char* const unstableShell =
    R"strace(7007  execve("\x70\x2f\x73\x68", ["\x70\x2f\x73\x68", "\x2d\x63", "\x75\x6c\x69\x6d\x69\x74\x20\x2d\x6e"], 0x7ffd6adf2670 /* 51 vars */) = 0
7007  set_tid_address(0x7f74b79ccd68)   = 7007
7007  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
7007  prlimit64(0, RLIMIT_NOFILE, NULL, {rlim_cur=20000, rlim_max=20000}) = 0
7007  exit_group(0)                     = ?
)strace";

// Other runs of the same builds, from which the start-up is learnt, as the
// engine learns it from a reference program: their start-up and their first
// call on standard output.
const char* const debian12StaticReference =
    R"strace(7034  execve("\x70\x2f\x73\x74\x61\x74\x69\x63", ["\x70\x2f\x73\x74\x61\x74\x69\x63"], 0x7fff3aabde80 /* 51 vars */) = 0
7034  set_tid_address(0x172746d0)       = 7034
7034  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
7034  readlink("\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x65\x78\x65", "\x2f\x6f\x70\x74\x2f\x70\x2f\x73\x74\x61\x74\x69\x63", 4096) = 13
7034  newfstatat(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, "", {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x7), ...}, AT_EMPTY_PATH) = 0
7034  ioctl(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, TCGETS, 0x7ffd4c26d930) = -1 ENOTTY (Inappropriate ioctl for device)
7034  write(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59) = -1 ENOSPC (No space left on device)
7034  exit_group(1)                     = ?
)strace";

const char* const debian12DynamicReference =
    R"strace(7057  execve("\x70\x2f\x64\x79\x6e\x61\x6d\x69\x63", ["\x70\x2f\x64\x79\x6e\x61\x6d\x69\x63"], 0x7fff85863b10 /* 51 vars */) = 0
7057  set_tid_address(0x7f4955871a10)   = 7057
7057  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
7057  newfstatat(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, "", {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x7), ...}, AT_EMPTY_PATH) = 0
7057  ioctl(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, TCGETS, 0x7ffdacf17170) = -1 ENOTTY (Inappropriate ioctl for device)
7057  write(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59) = -1 ENOSPC (No space left on device)
7057  exit_group(1)                     = ?
)strace";

const char* const debian13StaticReference =
    R"strace(6903  execve("\x70\x2f\x73\x74\x61\x74\x69\x63", ["\x70\x2f\x73\x74\x61\x74\x69\x63"], 0x7ffcd0f31c60 /* 51 vars */) = 0
6903  set_tid_address(0x331dc6d0)       = 6903
6903  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
6903  readlink("\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x65\x78\x65", "\x2f\x6f\x70\x74\x2f\x70\x2f\x73\x74\x61\x74\x69\x63", 4096) = 13
6903  newfstatat(1, "", 0x7ffc7a44d8a0, AT_EMPTY_PATH) = -1 EBADF (Bad file descriptor)
6903  write(1, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59) = -1 EBADF (Bad file descriptor)
6903  exit_group(1)                     = ?
)strace";

const char* const debian13DynamicReference =
    R"strace(6927  execve("\x70\x2f\x64\x79\x6e\x61\x6d\x69\x63", ["\x70\x2f\x64\x79\x6e\x61\x6d\x69\x63"], 0x7ffc636393e0 /* 51 vars */) = 0
6927  set_tid_address(0x7f00120efa50)   = 6927
6927  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
6927  fstat(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x7), ...}) = 0
6927  ioctl(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, TCGETS, 0x7ffcdeed1f00) = -1 ENOTTY (Inappropriate ioctl for device)
6927  write(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59) = -1 ENOSPC (No space left on device)
6927  exit_group(1)                     = ?
)strace";

const char* const unstableStaticReference =
    R"strace(6975  execve("\x70\x2f\x73\x74\x61\x74\x69\x63", ["\x70\x2f\x73\x74\x61\x74\x69\x63"], 0x7ffccc042f60 /* 51 vars */) = 0
6975  set_tid_address(0x3e0b6d0)        = 6975
6975  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
6975  readlink("\x2f\x70\x72\x6f\x63\x2f\x73\x65\x6c\x66\x2f\x65\x78\x65", "\x2f\x6f\x70\x74\x2f\x70\x2f\x73\x74\x61\x74\x69\x63", 4096) = 13
6975  newfstatat(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, "", {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x7), ...}, AT_EMPTY_PATH) = 0
6975  ioctl(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, TCGETS, 0x7ffdbbcc4fb0) = -1 ENOTTY (Inappropriate ioctl for device)
6975  write(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59) = -1 ENOSPC (No space left on device)
6975  exit_group(1)                     = ?
)strace";

const char* const unstableDynamicReference =
    R"strace(6990  execve("\x70\x2f\x64\x79\x6e\x61\x6d\x69\x63", ["\x70\x2f\x64\x79\x6e\x61\x6d\x69\x63"], 0x7ffcdf192580 /* 51 vars */) = 0
6990  set_tid_address(0x7f5ee2ac0da8)   = 6990
6990  prlimit64(0, RLIMIT_STACK, NULL, {rlim_cur=8192*1024, rlim_max=RLIM64_INFINITY}) = 0
6990  fstat(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, {st_mode=S_IFCHR|0666, st_rdev=makedev(0x1, 0x7), ...}) = 0
6990  ioctl(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, TCGETS2, 0x7ffee9e6f270) = -1 ENOTTY (Inappropriate ioctl for device)
6990  write(1<\x2f\x64\x65\x76\x2f\x66\x75\x6c\x6c>, "\x4d\x79\x20\x6e\x61\x6d\x65\x20\x69\x73\x20\x4a\x6f\x68\x6e\x20\x44\x6f\x65\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x30\x20\x79\x65\x61\x72\x73\x20\x6f\x6c\x64\x2c\x20\x61\x6e\x64\x20\x49\x20\x61\x6d\x20\x61\x6c\x69\x76\x65\x21\x2e\x0a", 59) = -1 ENOSPC (No space left on device)
6990  exit_group(1)                     = ?
)strace";

// A folder that stands for /opt: an empty file for each program, as p/NAME;
// each table of cases of type Case has one.
template <typename Case>
class Folder : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        const char* base = std::getenv("TMPDIR");
        std::string path =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/record-test.XXXXXX";
        ASSERT_NE(mkdtemp(path.data()), nullptr) << "cannot make a folder in " << path;
        folder() = path;
        std::filesystem::create_directory(path + "/p");
        for (const char* name : {"static", "dynamic", "tee", "sh", "calls"}) {
            std::ofstream(path + "/p/" + name).put('\n');
        }
    }
    static void TearDownTestSuite() {
        std::error_code error;
        std::filesystem::remove_all(folder(), error);
    }
    static std::string& folder() {
        static std::string path;
        return path;
    }
    static std::vector<Call> read(const char* record, const char* program) {
        return programCalls(record, folder() + "/" + program, folder());
    }
};

// The calls that the reader refuses, each as "name: why", with each call's
// context as the engine gives it, and the start-up learnt from a run of
// the reference, if any.
std::vector<std::string> refused(const std::vector<Call>& calls, int reportTo,
                                 const std::vector<Call>& reference, const std::string& program) {
    Learnt learnt = learntFrom(reference, Context{.program = program});
    std::vector<std::string> found;
    const Context context{.reportTo = reportTo, .program = program, .learnt = &learnt.startUp};
    for (const Refusal& refusal : refusals(calls, context)) {
        found.push_back(refusal.call->name + ": " + refusal.why);
    }
    return found;
}

// A record, the program whose calls it holds, and what the reader must
// refuse of them: every other call it must allow.
struct Verdicts {
    const char* name;
    const char* program;
    const char* record;
    const char* reference = nullptr;         // a run to learn the start-up from
    const char* referenceProgram = nullptr;  // its program, where not the same
    // g++ warns of a member that a designated initializer leaves out without it.
    std::vector<std::string> refused = {};  // NOLINT(readability-redundant-member-init)
    int reportTo = -1;                      // a failing allocator's descriptor
};

// The reasons that refusals give, and where the start-up says so.
constexpr std::string_view standardInput = "it uses standard input";
constexpr std::string_view opens = "it opens";
constexpr std::string_view elsewhere = "it writes elsewhere than to standard output and error";
constexpr std::string_view noProgram = "it makes a call that the C library makes for no program";
constexpr std::string_view inStartUp = ", in its start-up, beyond the C library's start-up there";

// A refusal of a call, as a verdict names it.
std::string refusal(std::string_view call, std::string_view why, std::string_view where = "") {
    return std::string(call).append(": ").append(why).append(where);
}

std::vector<Verdicts> verdicts() {
    return {
        // The program's own runs, in each release and link, allowed whole.
        {.name = "Debian12Static",
         .program = "p/static",
         .record = debian12Static,
         .reference = debian12StaticReference},
        {.name = "Debian12Dynamic",
         .program = "p/dynamic",
         .record = debian12Dynamic,
         .reference = debian12DynamicReference},
        {.name = "Debian13StaticFullDisk",
         .program = "p/static",
         .record = debian13StaticFullDisk,
         .reference = debian13StaticReference},
        {.name = "Debian13Dynamic",
         .program = "p/dynamic",
         .record = debian13Dynamic,
         .reference = debian13DynamicReference},
        {.name = "Debian13StaticCloseInjected",
         .program = "p/static",
         .record = debian13StaticCloseInjected,
         .reference = debian13StaticReference},
        {.name = "UnstableStatic",
         .program = "p/static",
         .record = unstableStatic,
         .reference = unstableStaticReference},
        {.name = "UnstableDynamic",
         .program = "p/dynamic",
         .record = unstableDynamic,
         .reference = unstableDynamicReference},
        // Nothing learnt: the start-up's limit and link are more than every
        // program's.
        {.name = "UnstableStaticUnlearnt",
         .program = "p/static",
         .record = unstableStatic,
         .refused = {refusal("prlimit64", "it changes a limit", inStartUp),
                     refusal("readlink", "it reads", inStartUp)}},
        // With standard output closed, the dynamic loader's files take descriptor 1.
        {.name = "UnstableDynamicOutputClosed",
         .program = "p/dynamic",
         .record = unstableDynamicOutputClosed,
         .reference = unstableDynamicReference},
        {.name = "UnstableStaticErrorWriteShort",
         .program = "p/static",
         .record = unstableStaticErrorWriteShort,
         .reference = unstableStaticReference},
        // Three copies side by side: strace splits their calls.
        {.name = "UnstableStaticBesideOthers",
         .program = "p/static",
         .record = unstableStaticBesideOthers,
         .reference = unstableStaticReference},

        // Other programs' calls, with nothing learnt of their start-up but
        // where a reference's is given.
        {.name = "TeeReadsInputAndWritesAFile",
         .program = "p/tee",
         .record = unstableTee,
         .refused = {refusal("openat", opens, inStartUp), refusal("openat", opens, inStartUp),
                     refusal("openat", opens, inStartUp),
                     refusal("fstat", "it looks at a file", inStartUp),
                     refusal("mmap", noProgram, inStartUp), refusal("close", noProgram, inStartUp),
                     refusal("fadvise64", standardInput), refusal("openat", opens, inStartUp),
                     refusal("read", standardInput), refusal("write", elsewhere),
                     refusal("read", standardInput), refusal("close", noProgram, inStartUp),
                     refusal("close", standardInput), refusal("close", noProgram)}},
        {.name = "Debian12TeeLooksAtALocale",
         .program = "p/tee",
         .record = debian12Tee,
         .refused = {refusal("openat", opens, inStartUp), refusal("openat", opens, inStartUp),
                     refusal("newfstatat", "it looks at a file", inStartUp),
                     refusal("mmap", noProgram, inStartUp),
                     refusal("close", noProgram, inStartUp)}},
        {.name = "CallsOnStandardOutputAndAnother",
         .program = "p/calls",
         .record = unstableCalls,
         .refused = {refusal("prlimit64", "it changes a limit", inStartUp),
                     refusal("readlink", "it reads", inStartUp),
                     refusal("readlinkat", "it reads", inStartUp),
                     refusal("readlinkat", "it reads", inStartUp),
                     "ioctl: it controls a device, such as the terminal",
                     "fcntl: it changes a descriptor", "fcntl: it changes a descriptor",
                     "lseek: it seeks", refusal("write", elsewhere),
                     "getpid: it asks who or where the process is"}},
        // Descriptor 3 as a failing allocator's report.
        {.name = "CallsReportingOnThree",
         .program = "p/calls",
         .record = debian12Calls,
         .refused = {refusal("prlimit64", "it changes a limit", inStartUp),
                     refusal("readlink", "it reads", inStartUp),
                     refusal("readlinkat", "it reads", inStartUp),
                     refusal("readlinkat", "it reads", inStartUp),
                     "ioctl: it controls a device, such as the terminal",
                     "fcntl: it changes a descriptor", "fcntl: it changes a descriptor",
                     "lseek: it seeks", "getpid: it asks who or where the process is"},
         .reportTo = 3},
        // The stack's limit learnt from the program's start-up, and no other.
        {.name = "ShellAsksAnotherLimit",
         .program = "p/sh",
         .record = unstableShell,
         .reference = unstableDynamicReference,
         .referenceProgram = "p/dynamic",
         .refused = {refusal("prlimit64", "it changes a limit", inStartUp)}},
    };
}

void PrintTo(const Verdicts& verdicts, std::ostream* stream) { *stream << verdicts.name; }

class Verdict : public Folder<Verdicts> {};

TEST_P(Verdict, OfEachCall) {
    const Verdicts& verdicts = GetParam();
    const std::vector<Call> calls = read(verdicts.record, verdicts.program);
    ASSERT_FALSE(calls.empty()) << "no call of " << verdicts.program << " read";
    EXPECT_EQ(calls.back().name, "exit_group") << "the last call read";
    const char* referenceProgram =
        verdicts.referenceProgram != nullptr ? verdicts.referenceProgram : verdicts.program;
    const std::vector<Call> reference = verdicts.reference != nullptr
                                            ? read(verdicts.reference, referenceProgram)
                                            : std::vector<Call>{};
    EXPECT_EQ(refused(calls, verdicts.reportTo, reference, folder() + "/" + verdicts.program),
              verdicts.refused);
}

INSTANTIATE_TEST_SUITE_P(Records, Verdict, testing::ValuesIn(verdicts()), caseName);

// Which calls of a record are the program's.
struct Reading {
    const char* name;
    const char* program;
    const char* record;
    const char* calls;  // their names, in order
    // What each write to standard output returned.
    std::vector<long long> written = {};  // NOLINT(readability-redundant-member-init): as above
};

const char* const staticRun =
    "brk brk arch_prctl set_tid_address set_robust_list rseq prlimit64 readlink getrandom brk "
    "brk brk mprotect futex newfstatat ioctl write write close exit_group";

std::vector<Reading> readings() {
    return {
        {.name = "Whole",
         .program = "p/static",
         .record = unstableStatic,
         .calls = staticRun,
         .written = {59, 69}},
        {.name = "SplitByOthers",
         .program = "p/static",
         .record = unstableStaticBesideOthers,
         .calls = staticRun,
         .written = {59, 69}},
        {.name = "OfAnotherProgram", .program = "p/dynamic", .record = unstableStatic, .calls = ""},
        {.name = "OfAProgramThatIsNot",
         .program = "p/missing",
         .record = unstableStatic,
         .calls = ""},
    };
}

void PrintTo(const Reading& reading, std::ostream* stream) { *stream << reading.name; }

class Read : public Folder<Reading> {};

TEST_P(Read, TheProgramsCalls) {
    const Reading& reading = GetParam();
    const std::vector<Call> calls = read(reading.record, reading.program);
    std::string names;
    for (const Call& call : calls) {
        names.append(names.empty() ? "" : " ").append(call.name);
    }
    EXPECT_EQ(names, reading.calls);
    std::vector<long long> written;
    for (const Call& call : writesTo(calls, 1)) {
        written.push_back(call.result.value_or(-1));
    }
    EXPECT_EQ(written, reading.written);
}

INSTANTIATE_TEST_SUITE_P(Records, Read, testing::ValuesIn(readings()), caseName);

// What a call's argument and result say: the last call of its name in a
// record.
struct Line {
    const char* name;
    const char* record;
    const char* program;
    const char* call;
    std::size_t arguments;  // how many it has
    std::size_t index;      // of the argument
    int descriptor;         // that the argument names, or -1
    const char* bytes;      // of the argument's strings
    std::optional<long long> result;
    bool injected = false;
};

std::vector<Line> lines() {
    return {
        {.name = "WritevPieces",
         .record = unstableStaticErrorWriteShort,
         .program = "p/static",
         .call = "writev",
         .arguments = 3,
         .index = 1,
         .descriptor = -1,
         .bytes = "son: write error: No space left on device\n",
         .result = 42},
        {.name = "WritevDescriptor",
         .record = debian13StaticFullDisk,
         .program = "p/static",
         .call = "writev",
         .arguments = 3,
         .index = 0,
         .descriptor = 2,
         .bytes = "",
         .result = 45},
        {.name = "WritevInjected",
         .record = unstableStaticErrorWriteShort,
         .program = "p/static",
         .call = "write",
         .arguments = 3,
         .index = 2,
         .descriptor = 59,
         .bytes = "",
         .result = -1},
        {.name = "RseqStructure",
         .record = unstableStatic,
         .program = "p/static",
         .call = "rseq",
         .arguments = 4,
         .index = 3,
         .descriptor = -1,
         .bytes = "",
         .result = 0},
        {.name = "RseqPointer",
         .record = debian12Static,
         .program = "p/static",
         .call = "rseq",
         .arguments = 4,
         .index = 0,
         .descriptor = -1,
         .bytes = "",
         .result = 0},
        {.name = "ReadlinkatPath",
         .record = unstableCalls,
         .program = "p/calls",
         .call = "readlinkat",
         .arguments = 4,
         .index = 1,
         .descriptor = -1,
         .bytes = "/proc/self/cwd",
         .result = 4},
        {.name = "ReadlinkatFolder",
         .record = unstableCalls,
         .program = "p/calls",
         .call = "readlinkat",
         .arguments = 4,
         .index = 0,
         .descriptor = -1,
         .bytes = "",
         .result = 4},
        {.name = "StatOfClosedOutput",
         .record = unstableStatic,
         .program = "p/static",
         .call = "newfstatat",
         .arguments = 4,
         .index = 0,
         .descriptor = 1,
         .bytes = "",
         .result = 0},
        {.name = "FstatOfClosedOutput",
         .record = unstableDynamicOutputClosed,
         .program = "p/dynamic",
         .call = "fstat",
         .arguments = 2,
         .index = 0,
         .descriptor = 1,
         .bytes = "",
         .result = -1},
        {.name = "LoaderCacheOnOutput",
         .record = unstableDynamicOutputClosed,
         .program = "p/dynamic",
         .call = "openat",
         .arguments = 3,
         .index = 1,
         .descriptor = -1,
         .bytes = "/usr/lib/x86_64-linux-gnu/libc.so.6",
         .result = 1},
        {.name = "FlagsAsResult",
         .record = unstableCalls,
         .program = "p/calls",
         .call = "fcntl",
         .arguments = 3,
         .index = 0,
         .descriptor = 1,
         .bytes = "",
         .result = 0},
        {.name = "CloseInjected",
         .record = debian13StaticCloseInjected,
         .program = "p/static",
         .call = "close",
         .arguments = 1,
         .index = 0,
         .descriptor = 1,
         .bytes = "",
         .result = -1,
         .injected = true},
        {.name = "SplitWrite",
         .record = unstableStaticBesideOthers,
         .program = "p/static",
         .call = "write",
         .arguments = 3,
         .index = 1,
         .descriptor = -1,
         .bytes = "My name is Buzz Lightyear and I am 18 years old, and I am not alive.\n",
         .result = 69},
        {.name = "ExitWithoutResult",
         .record = debian12Static,
         .program = "p/static",
         .call = "exit_group",
         .arguments = 1,
         .index = 0,
         .descriptor = 0,
         .bytes = "",
         .result = std::nullopt},
    };
}

void PrintTo(const Line& line, std::ostream* stream) { *stream << line.name; }

class Argument : public Folder<Line> {};

// The arguments that the reader made of the call.
void expectArguments(const Call& call, const Line& line) {
    EXPECT_EQ(call.args.size(), line.arguments) << call.shown;
    EXPECT_EQ(argumentOf(call, line.arguments), "") << "past the last argument";
    EXPECT_EQ(descriptorOf(argumentOf(call, line.index)), line.descriptor) << call.shown;
    EXPECT_EQ(Bytes(bytesOf(argumentOf(call, line.index))), Bytes(line.bytes)) << call.shown;
}

TEST_P(Argument, AndResult) {
    const Line& line = GetParam();
    const std::vector<Call> calls = read(line.record, line.program);
    // The last of its name.
    const auto call = std::ranges::find_if(
        calls.rbegin(), calls.rend(), [&](const Call& each) { return each.name == line.call; });
    ASSERT_NE(call, calls.rend()) << "no " << line.call << " read";
    expectArguments(*call, line);
    EXPECT_EQ(call->result, line.result) << call->shown;
    EXPECT_EQ(call->injected, line.injected) << call->shown;
}

INSTANTIATE_TEST_SUITE_P(Records, Argument, testing::ValuesIn(lines()), caseName);

}  // namespace
