#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <initializer_list>

#include "app/cli/StandardStreams.h"

void UseBinaryStandardStreams() {
  // The C runtime's text mode would turn each "\n" written into "\r\n" and each "\r\n" read
  // into "\n".
  for (std::FILE* stream : {stdin, stdout, stderr}) ::_setmode(::_fileno(stream), _O_BINARY);
}
