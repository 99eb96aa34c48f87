# Thin front end over CMake: `make` builds, `make play` starts a game, `make test` runs the tests.
BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# Test labels left out: the deep perft runs always; the sanitizer build also leaves out the
# depth-4/5 perft shards, which take many times longer there and check no other code.
EXCLUDE  ?= slow

# The libFuzzer drivers build with clang in their own folder; FUZZ_SECONDS=n also runs each
# driver for n seconds on its seed corpus (a copy of it grows under the build folder).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?=

.PHONY: all build play test bench sanitize fuzz clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The program runs in run/ so that its log, game and book files stay out of the source tree.
play: build
	mkdir -p run
	@if [ ! -f run/book.bin ] && [ -f books/book.txt ]; then \
	  echo "building run/book.bin from books/book.txt ..."; \
	  rm -rf run/.book && mkdir -p run/.book && \
	  (cd run/.book && printf 'book create ../../books/book.txt\n1000\nend\n' | \
	    ../../$(BUILD)/quorel >/dev/null) && mv run/.book/book.bin run/book.bin; \
	  rm -rf run/.book; \
	fi
	cd run && ../$(BUILD)/quorel

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE '$(EXCLUDE)'

bench: build
	./$(BUILD)/bench

sanitize:
	$(MAKE) test BUILD=build-sanitize EXCLUDE='slow|perft' \
	  CMAKE_FLAGS="-DQUOREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo"

fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DQUOREL_FUZZ=ON \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz
	@if [ -n "$(FUZZ_SECONDS)" ]; then \
	  tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS); \
	fi

clean:
	rm -rf $(BUILD) build-sanitize $(FUZZ_BUILD)
