# `make run` builds and starts Tunelot, `make test` builds and runs every test; both install
# missing Debian packages first. On a machine without make, ./run and ./test install make and
# then call these targets.

BUILD_RUN  ?= build
BUILD_TEST ?= build-test
JOBS       ?= $(shell nproc)

# The input list's word sort is built on ICU's collation.
RUN_PACKAGES  = cmake ninja-build g++ qt6-base-dev qt6-svg-dev libgl-dev libicu-dev
# Songs are decoded with libmpg123 to measure their loudness with libebur128 (ReplayGain 2.0).
RUN_PACKAGES += pkg-config libmpg123-dev libebur128-dev
# The song reader leaves compressed and APE tags and the rewriting of ID3v2 tags to TagLib.
RUN_PACKAGES += libtag1-dev

# Everything a test needs that a minimal Debian lacks; one line each, with the reason above.
TEST_PACKAGES  = $(RUN_PACKAGES)
TEST_PACKAGES += googletest libgtest-dev libgmock-dev
# The benchmark compares with sort(1) under en_US.UTF-8, built from its sources (see deps-test).
TEST_PACKAGES += locales
# The printing tests read their PDFs back with pdftotext and pdfinfo.
TEST_PACKAGES += poppler-utils
# A font to print and lay out with; the tests hold with any font, but need one.
TEST_PACKAGES += fonts-dejavu-core
# The stick tests start a private D-Bus bus with a stand-in for UDisks2.
TEST_PACKAGES += python3-dbusmock dbus
# The FAT32 tests make, attach and mount a stick image and read its folder order.
TEST_PACKAGES += dosfstools fusefat mtools
# The copy tests and the benchmark build a FUSE device of their own: a stick that fakes its size, a slow one.
TEST_PACKAGES += libfuse-dev pkg-config
# The accessibility test runs the lists under Qt's AT-SPI bridge on a virtual X display.
TEST_PACKAGES += xvfb xauth at-spi2-core
# The song tests make MP3s from tones and noise (sox, lame) and check that copies decode (mpg123).
TEST_PACKAGES += lame sox mpg123

# The Qt-free core cross built for 32-bit Windows, and its tests under Wine (README, "Windows"):
# MinGW-w64 for 32-bit Windows (GoogleTest is built from its sources with it), and Wine with
# its 32-bit part, which an amd64 machine takes from the i386 architecture.
BUILD_WINDOWS ?= build-windows
WINDOWS_PACKAGES  = cmake ninja-build googletest g++-mingw-w64-i686
WINDOWS_PACKAGES += wine wine32

SUDO = $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: run test fuzz bench deps-run deps-test build-run build-test
.PHONY: test-windows deps-windows build-windows

run: build-run
	./$(BUILD_RUN)/tunelot

test: build-test
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_TEST) --output-on-failure -j$(JOBS)

build-run: deps-run
	cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTUNELOT_TESTS=OFF
	cmake --build $(BUILD_RUN) -j$(JOBS)

build-test: deps-test
	cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTUNELOT_SANITIZE=ON
	cmake --build $(BUILD_TEST) -j$(JOBS)

deps-run:
	@./tools/install-packages $(RUN_PACKAGES)

# The benchmark runs `sort` under a locale with real collation rules besides C.
deps-test:
	@./tools/install-packages $(TEST_PACKAGES)
	@locale -a 2>/dev/null | grep -qix 'en_US.utf8' || $(SUDO) localedef -i en_US -f UTF-8 en_US.UTF-8

# Ends with the skipped tests and their reasons, then ctest's summary line.
test-windows: build-windows
	./tools/run-windows-tests $(BUILD_WINDOWS) $(JOBS)

build-windows: deps-windows
	cmake -S . -B $(BUILD_WINDOWS) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
	cmake --build $(BUILD_WINDOWS) -j$(JOBS)

# wine32 is an i386 package: an amd64 machine needs that architecture enabled first.
deps-windows:
	@[ "$$(dpkg --print-architecture)" != amd64 ] || dpkg --print-foreign-architectures | \
	  grep -qx i386 || $(SUDO) dpkg --add-architecture i386
	@./tools/install-packages $(WINDOWS_PACKAGES)

# Not part of the test run: each fuzz target for FUZZ_SECONDS (default 60) seconds.
FUZZ_SECONDS ?= 60
fuzz:
	@./tools/install-packages clang libclang-rt-14-dev cmake ninja-build libicu-dev \
	  pkg-config libmpg123-dev libebur128-dev libtag1-dev
	./tools/run-fuzz $(FUZZ_SECONDS)

# Release-mode benchmarks, compared with the tools a user would reach for.
# mp3gain: the loudness rows compare with a lossless normalizer's analysis.
bench: deps-test
	@./tools/install-packages libbenchmark-dev xvfb dbus at-spi2-core mp3gain
	./tools/run-bench
