# Set-up, build and test on a Debian machine.
#   make run     install what is missing, build, start the program in its window
#   make test    the same set-up, then every test (plain build, sanitizer build, and
#                the headless program cross-built for 64-bit ARM under qemu-user)
#   make builds  the Release and clang-14 builds (built, not run), as CI checks them
#   make install install under PREFIX (default /usr/local), staged under DESTDIR if given
#   make deb     the Debian packages build/zentar_VERSION_ARCH.deb and zentar-window_...
#   make windows the Windows programs, build-windows/zentar-VERSION-win64.zip
#   make golden  rewrite the golden CRC lists from what the build draws (on purpose only)
# Warnings are errors only when asked (CI): make test WERROR=ON

PACKAGES := build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev \
            libgtest-dev libgmock-dev libbenchmark-dev console-setup-linux \
            xvfb xdotool clang-14 libclang-rt-14-dev clang-format-14
# Install and package checks: the validators, the manual's linters, the Debian package tools, xprop.
PACKAGES += desktop-file-utils appstream lintian mandoc groff man-db dpkg-dev fakeroot file x11-utils
# The file types' check: the MIME database and xdg-mime as a plain desktop (mimetype) and GNOME's (gio) run it.
PACKAGES += shared-mime-info xdg-utils libfile-mimeinfo-perl libglib2.0-bin
# The window: GIF capture (giflib), full screen without a window manager (Xlib), the latency benchmark (XTest).
PACKAGES += libgif-dev libx11-dev libxtst-dev
# The ARM check: a cross compiler, the emulator, and arm64 libraries (multiarch).
PACKAGES += g++-aarch64-linux-gnu qemu-user-static libpng-dev:arm64 zlib1g-dev:arm64 libgif-dev:arm64
# The terminal front end: pictures through libchafa, keys through libtermkey; its tests run in tmux and xterm.
PACKAGES += libchafa-dev libtermkey-dev tmux xterm
# The door: telnet through libtelnet; its tests rebuild the caller's screen with pyte
# and call it with Debian's telnet.
PACKAGES += libtelnet-dev python3-pyte inetutils-telnet
# The web page: Debian's Emscripten builds it, Debian's browsers test it
# (chromium, and firefox-esr through WebDriver BiDi).
PACKAGES += emscripten chromium firefox-esr python3
# Windows: the mingw-w64 cross compiler and its zlib; SDL2, libpng and giflib
# are built from Debian's source packages (cmake/windows/deps.sh); the tests run under Wine.
PACKAGES += g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 zip unzip
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan
ARM_BUILD := build-arm64
QEMU_ARM := qemu-aarch64-static -L /usr/aarch64-linux-gnu
ARGS ?=
WERROR ?= OFF
RELEASE_BUILD := build-release
CLANG_BUILD := build-clang
# Leaks inside the host's own libraries (D-Bus under SDL) are not the program's.
LSAN_SUPPRESSIONS := $(CURDIR)/tests/lsan.supp
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure build run install deb test test-plain test-asan test-arm64 builds \
        format format-check \
        windows test-windows \
        bench fuzz fuzz-run golden clean web web-data web-node serve test-web web-deps bench-web

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    case "$$missing" in *:arm64*) dpkg --print-foreign-architectures | grep -qx arm64 || \
	      dpkg --add-architecture arm64;; esac; \
	    flock /tmp/apt.lock apt-get update -qq && \
	      flock /tmp/apt.lock env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "These packages are missing. Install them, then run make again:"; \
	    case "$$missing" in *:arm64*) echo "  sudo dpkg --add-architecture arm64 && sudo apt-get update";; esac; \
	    echo "  sudo apt-get install$$missing"; \
	    exit 1; \
	  fi; \
	fi

$(BUILD)/CMakeCache.txt: | deps
	$(call made_anew,$(BUILD))
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTAR_WERROR=$(WERROR)

$(ASAN_BUILD)/CMakeCache.txt: | deps
	$(call made_anew,$(ASAN_BUILD))
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZENTAR_SANITIZE=ON -DZENTAR_BENCH=OFF \
	  -DZENTAR_WERROR=$(WERROR)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/zentar $(ARGS)

# make install [PREFIX=/usr/local] [DESTDIR=/tmp/stage]
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian packages, build/zentar_VERSION_ARCH.deb and build/zentar-window_VERSION_ARCH.deb.
deb: build
	cd $(BUILD) && cpack -G DEB

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(LSAN_SUPPRESSIONS) \
	  ctest --output-on-failure -j $(JOBS)

# The headless program cross-built for 64-bit ARM and run under qemu-user:
# every recorded frame of the intro and of the form, and the saved file, must
# equal the native truth (tests/e2e/golden), and so must the data files it
# makes and the triangle filler's slope table.
$(ARM_BUILD)/CMakeCache.txt: | deps
	$(call made_anew,$(ARM_BUILD))
	cmake -S . -B $(ARM_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTAR_WINDOW=OFF -DZENTAR_TESTS=OFF -DZENTAR_BENCH=OFF \
	  -DZENTAR_WERROR=$(WERROR)

test-arm64: build $(ARM_BUILD)/CMakeCache.txt
	cmake -S . -B $(ARM_BUILD) > /dev/null
	cmake --build $(ARM_BUILD) -j $(JOBS) --target zentar check_slope_table
	for f in ZENTAR.3D FONTLOW.DAT PALETTE.DAT; do \
	  cmp $(ARM_BUILD)/data/$$f $(BUILD)/data/$$f || exit 1; \
	done
	$(QEMU_ARM) $(ARM_BUILD)/tests/3d/tools/check_slope_table \
	  tests/3d/golden/slope_table.crc32
	ZENTAR_E2E_PROGRAM="$(QEMU_ARM) $(abspath $(ARM_BUILD))/zentar" \
	  ZENTAR_GOLDEN_REFERENCE="$(abspath $(BUILD))/zentar" \
	  ./$(BUILD)/tests/e2e/test_e2e --gtest_filter='GoldenFrames.*'

# Rewrites the golden CRC lists from what the build draws now: the frames of
# the intro and the form (tests/e2e/golden/frames.crc32), and on x86 the
# slope table the x87 computes (tests/3d/golden/slope_table.crc32). On
# purpose only, when a change of the pictures is meant: it says how many
# frames changed, and git diff shows which.
golden: build
	cmake --build $(BUILD) -j $(JOBS) --target make_golden_frames
	./$(BUILD)/tests/e2e/make_golden_frames tests/e2e/golden/frames.crc32
	if [ -x ./$(BUILD)/tests/3d/tools/make_slope_table ]; then \
	  ./$(BUILD)/tests/3d/tools/make_slope_table > tests/3d/golden/slope_table.crc32.new && \
	  mv tests/3d/golden/slope_table.crc32.new tests/3d/golden/slope_table.crc32; \
	fi

# Windows, cross-built with mingw-w64: the libraries that Debian ships for
# Linux only are built once from Debian's sources into build-windows/deps,
# the data files and the icon come from the native build, and the programs
# are linked statically (only Windows' own DLLs are imported).
WINDOWS_BUILD := build-windows
WINDOWS_TREE := $(WINDOWS_BUILD)/zentar
$(WINDOWS_BUILD)/deps/prefix/.done: cmake/windows/deps.sh cmake/windows/sources.list | deps
	$(call deps_made_anew)
	rm -f $@ && JOBS=$(JOBS) cmake/windows/deps.sh $(WINDOWS_BUILD)

$(WINDOWS_TREE)/CMakeCache.txt: $(WINDOWS_BUILD)/deps/prefix/.done $(BUILD)/CMakeCache.txt | deps
	$(call made_anew,$(WINDOWS_TREE))
	cmake -S . -B $(WINDOWS_TREE) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/x86_64-w64-mingw32.cmake \
	  -DZENTAR_WINDOWS_DEPS:PATH=$(CURDIR)/$(WINDOWS_BUILD)/deps/prefix \
	  -DZENTAR_NATIVE_BUILD:PATH=$(CURDIR)/$(BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DZENTAR_TESTS=OFF -DZENTAR_BENCH=OFF -DZENTAR_WERROR=$(WERROR)

windows: $(WINDOWS_TREE)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target zentar_data zentar_icons
	cmake --build $(WINDOWS_TREE) -j $(JOBS)
	@ls -l $(WINDOWS_BUILD)/zentar-*-win64.zip

# The Windows programs under Wine, with a prefix made once in the build
# folder, all under one Xvfb (Wine wants a display even for a console
# program): the golden frames and file, the Windows cases of tests/windows,
# the window's smoke test and the import table.
WINE_PREFIX := $(CURDIR)/$(WINDOWS_BUILD)/wine
$(WINE_PREFIX)/.done: | deps
	rm -rf $(WINE_PREFIX)
	WINEPREFIX=$(WINE_PREFIX) WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
	  xvfb-run -a sh -c 'wineboot -i && wineserver -w'
	touch $@

test-windows: windows build $(WINE_PREFIX)/.done
	cmake --build $(BUILD) -j $(JOBS) --target test_e2e test_windows
	WINEPREFIX=$(WINE_PREFIX) tests/windows/run.sh $(BUILD) $(WINDOWS_TREE)

test: test-plain test-asan test-arm64 test-web test-windows

# One format for the C and C++ sources (.clang-format): make format applies
# it, make format-check (CI) lists what does not follow it and fails.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' '*.c')
format: deps
	@clang-format-14 -i $(FORMAT_FILES)

format-check: deps
	@clang-format-14 --dry-run --Werror $(FORMAT_FILES) && \
	  echo "format-check: $(words $(FORMAT_FILES)) files follow .clang-format"

# A user's Release build and a clang build must build without a warning too.
$(RELEASE_BUILD)/CMakeCache.txt: | deps
	$(call made_anew,$(RELEASE_BUILD))
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DZENTAR_WERROR=$(WERROR)

$(CLANG_BUILD)/CMakeCache.txt: | deps
	$(call made_anew,$(CLANG_BUILD))
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZENTAR_WERROR=$(WERROR)

builds: deps $(RELEASE_BUILD)/CMakeCache.txt $(CLANG_BUILD)/CMakeCache.txt
	cmake --build $(RELEASE_BUILD) -j $(JOBS)
	cmake --build $(CLANG_BUILD) -j $(JOBS)

bench: build
	./$(BUILD)/bench/zentar_bench
	./$(BUILD)/bench/latency/zentar_latency_bench
	if [ -x ./$(BUILD)/bench/terminal/zentar_terminal_bytes ]; then ./$(BUILD)/bench/terminal/zentar_terminal_bytes; fi
	xvfb-run -a ./$(BUILD)/bench/latency/zentar_first_frame_bench
	xvfb-run -a -s "-screen 0 3840x2160x24" ./$(BUILD)/bench/latency/zentar_present_bench
	for size in "120 40" "300 100"; do bench/terminal/intro_cpu.sh $(BUILD)/zentar $(BUILD)/data symbols $$size; done
	if [ -f ./$(BUILD)/lib/zentar/modules/door.so ]; then /usr/bin/python3 bench/door/door_figures.py $(BUILD); fi

# Fuzz targets: libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer.
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
$(FUZZ_BUILD)/CMakeCache.txt: | deps
	$(call made_anew,$(FUZZ_BUILD))
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZENTAR_FUZZ=ON -DZENTAR_TESTS=OFF -DZENTAR_BENCH=OFF -DZENTAR_WINDOW=OFF -DZENTAR_WERROR=OFF

fuzz: deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Runs every fuzz target for FUZZ_SECONDS on its seed corpus.
fuzz-run: fuzz
	./fuzz/run_all.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The web page (build-web/site): Emscripten builds the machine and the
# program; the data files and the icon come from the native build's tools and
# the console font is decompressed here, since the page links no zlib.
WEB_BUILD := build-web
WEB_NODE_BUILD := build-web-node
WEB_FONT := /usr/share/consolefonts/Lat15-VGA16.psf.gz
WEB_PORT ?= 8015
# Debian's emcc finds its JavaScript parser here.
EMENV := NODE_PATH=/usr/share/nodejs
WEB_CMAKE = $(EMENV) emcmake cmake -S . -DCMAKE_BUILD_TYPE=Release -DZENTAR_WERROR=$(WERROR) \
	-DZENTAR_WEB_NATIVE_BUILD=$(CURDIR)/$(BUILD) -DZENTAR_WEB_FONT=$(CURDIR)/$(WEB_BUILD)/console.psf

$(WEB_BUILD)/console.psf: $(WEB_FONT) | deps
	mkdir -p $(WEB_BUILD)
	gzip -dc $(WEB_FONT) > $@.tmp && mv $@.tmp $@

web-data: $(BUILD)/CMakeCache.txt $(WEB_BUILD)/console.psf
	cmake --build $(BUILD) -j $(JOBS) --target zentar_data zentar_icons

$(WEB_BUILD)/CMakeCache.txt: | deps
	$(call made_anew,$(WEB_BUILD))
	$(MAKE) $(WEB_BUILD)/console.psf
	$(WEB_CMAKE) -B $(WEB_BUILD)

$(WEB_NODE_BUILD)/CMakeCache.txt: | deps
	$(call made_anew,$(WEB_NODE_BUILD))
	$(MAKE) $(WEB_BUILD)/console.psf
	$(WEB_CMAKE) -B $(WEB_NODE_BUILD) -DZENTAR_WEB_NODE=ON

web: deps web-data $(WEB_BUILD)/CMakeCache.txt
	$(EMENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@cd $(WEB_BUILD) && for f in site/* zentar.html; do \
	  printf '%-24s %8d bytes  %8d gzipped\n' $$f $$(stat -c %s $$f) $$(gzip -9c $$f | wc -c); done

# The WebAssembly build for Node (module embedded), for the benchmark.
web-node: deps web-data $(WEB_NODE_BUILD)/CMakeCache.txt
	$(EMENV) cmake --build $(WEB_NODE_BUILD) -j $(JOBS)

serve: web
	@echo "Serving the page at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops)"
	cd $(WEB_BUILD)/site && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The browser's test driver, pinned by tests/web/package-lock.json.
web-deps:
	@command -v npm >/dev/null || { echo "npm is missing (Node 20 with npm is needed for the browser tests)"; exit 1; }
	cd tests/web && { [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund; }

# The browser tests, in each browser that is there: chromium, then
# firefox-esr. Under CI=true a missing browser fails the run.
test-web: build
	@ran=0; \
	for b in chromium firefox; do \
	  case $$b in chromium) there=$$(command -v chromium || echo "$$ZENTAR_CHROMIUM");; \
	    firefox) there=$$(command -v firefox-esr || echo "$$ZENTAR_FIREFOX");; esac; \
	  if [ -z "$$there" ]; then \
	    if [ "$$CI" = true ]; then echo "No $$b: the browser tests cannot run in it (CI=true)"; exit 1; fi; \
	    echo "No $$b: the browser tests are skipped in it"; continue; \
	  fi; \
	  [ $$ran = 1 ] || $(MAKE) web web-deps || exit 1; ran=1; \
	  echo "The browser tests in $$b:"; \
	  node tests/web/run.mjs --site $(WEB_BUILD)/site --native $(BUILD)/zentar --browser $$b || exit 1; \
	done

bench-web: build web-node
	node bench/web/intro_step.mjs --wasm $(WEB_NODE_BUILD)/zentar_intro_bench.js --native $(BUILD)/bench/zentar_bench

# A build folder belongs to the tree it was configured in: CMake writes that
# tree's absolute paths into it, so a folder copied with its checkout (cp -a)
# would build the old tree's sources into the old tree's folder, and CMake's
# own check of the cache would then fail. Such a folder (its cache names
# another tree) is configured anew: its cache is remade whatever its date, and
# the recipe removes the folder first. The Windows libraries are built anew
# for the same reason (their pkg-config files name the old tree); the Debian
# sources they were built from stay.
CMAKE_FOLDERS := $(BUILD) $(ASAN_BUILD) $(ARM_BUILD) $(WINDOWS_TREE) $(RELEASE_BUILD) \
                 $(CLANG_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(WEB_NODE_BUILD)
made_for_this_tree = grep -qxF 'CMAKE_HOME_DIRECTORY:INTERNAL=$(CURDIR)' $(1)/CMakeCache.txt
made_anew = @if [ -f $(1)/CMakeCache.txt ] && ! $(call made_for_this_tree,$(1)); then \
	  echo "$(1) was made for the tree $$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' \
	    $(1)/CMakeCache.txt), not for this one ($(CURDIR)): it is made anew"; \
	  rm -rf $(1); fi
WINDOWS_DEPS_PC := $(WINDOWS_BUILD)/deps/prefix/lib/pkgconfig/sdl2.pc
deps_for_this_tree = grep -qxF 'prefix=$(CURDIR)/$(WINDOWS_BUILD)/deps/prefix' $(WINDOWS_DEPS_PC)
deps_made_anew = @if [ -f $(WINDOWS_DEPS_PC) ] && ! $(deps_for_this_tree); then \
	  echo "$(WINDOWS_BUILD)/deps was built for another tree: its libraries are built anew"; \
	  rm -rf $(WINDOWS_BUILD)/deps/prefix $(WINDOWS_BUILD)/deps/build-*; fi
FOREIGN_FOLDERS := $(shell for d in $(CMAKE_FOLDERS); do \
	  [ -f $$d/CMakeCache.txt ] && ! $(call made_for_this_tree,$$d) && echo $$d; done)
$(foreach d,$(FOREIGN_FOLDERS),$(eval $(d)/CMakeCache.txt: FORCE))
ifneq ($(shell [ -f $(WINDOWS_DEPS_PC) ] && ! $(deps_for_this_tree) && echo foreign),)
$(WINDOWS_BUILD)/deps/prefix/.done: FORCE
endif
.PHONY: FORCE
FORCE:

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(RELEASE_BUILD) $(CLANG_BUILD) $(ARM_BUILD) \
	  $(WEB_BUILD) $(WEB_NODE_BUILD) $(WINDOWS_BUILD)
