# Thin wrapper over CMake: configure once, build, run or test.
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench assets install clean dist
.PHONY: dev-deps format format-check lint test-sanitize fuzz ci package package-check reproducible-check debian13-check debian12-check check-tools

all: build

deps:
	@tools/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DBUILD_TESTING=ON $(CMAKE_FLAGS)

configure: deps $(BUILD)/CMakeCache.txt

# Everything, the tests too: brings the test kit, and configures again where an
# earlier make run found no GoogleTest.
build: export SCRUBBIX_TEST_TOOLS = 1
build: configure
	@[ -f $(BUILD)/tests/CTestTestfile.cmake ] || cmake $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

# Only the game: a player's first start does not wait for the test suite.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target scrubbix
	$(BUILD)/scrubbix

# The test targets also bring the test kit and generate the locales the date tests use.
test test-sanitize: export SCRUBBIX_TEST_LOCALES = 1
test test-sanitize: export SCRUBBIX_TEST_TOOLS = 1

# The tests' scratch folders lie in one folder of this run's own, removed
# afterwards with whatever a test left there (names in any bytes, modes).
IN_TEST_TMP = tmp=$$(mktemp -d -t scrubbix-tests.XXXXXX) && chmod 1777 "$$tmp" && \
  trap 'chmod -R u+rwX "$$tmp"; rm -rf "$$tmp"' EXIT && TMPDIR=$$tmp

test: build
	@$(IN_TEST_TMP) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Google Benchmark comes with the test kit; configured again where an earlier
# make run found none.
bench: export SCRUBBIX_TEST_TOOLS = 1
bench: configure
	@[ -f $(BUILD)/tests/CTestTestfile.cmake ] || cmake $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target scrubbix_bench
	$(BUILD)/bench/scrubbix_bench

assets: configure
	cmake --build $(BUILD) -j $(JOBS) --target generate-assets

# Installs the game as one folder with its data files under PREFIX. Where the
# player cannot write that folder, the game keeps its language and high score
# files under ~/.local/share/scrubbix/ instead.
PREFIX ?= $(HOME)/.local
install: configure
	cmake --build $(BUILD) -j $(JOBS) --target scrubbix scrubbix_docs
	cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package (build-package/scrubbix_*.deb), checked by lintian,
# desktop-file-validate and appstreamcli; brings the packaging tools it needs.
PACKAGE_BUILD ?= build-package
package:
	@SCRUBBIX_PACKAGE_TOOLS=1 tools/install-deps.sh
	tools/package.sh $(PACKAGE_BUILD) $(JOBS)

# Builds that package again from the source tarball, in another folder, later
# and under another umask, and compares the two byte for byte (diffoscope's
# report where they differ). See tools/reproducible-check.sh.
reproducible-check: package
	tools/reproducible-check.sh $(PACKAGE_BUILD) $(JOBS)

# Installs that package into a fresh Debian 12 root and plays it there (as root;
# takes a few minutes, most of it apt). See tools/package-check.sh.
package-check: package
	tools/package-check.sh $(PACKAGE_BUILD)

# The README's set-up block typed in a fresh minimal Debian 13 root (mmdebstrap)
# as root and as an ordinary user with sudo: make run with the window on an
# Xvfb, make test, then make package and the package played there (run as
# root; about four minutes, seven on two cores). debian12-check does the same on Debian 12. Logs
# and screenshots in $(DEBIAN13_BUILD)/, $(DEBIAN12_BUILD)/. See
# tools/debian13-check.sh.
DEBIAN13_BUILD ?= build-debian13
DEBIAN12_BUILD ?= build-debian12
check-tools:
	@SCRUBBIX_PACKAGE_TOOLS=1 tools/install-deps.sh mmdebstrap
debian13-check: check-tools
	JOBS=$(JOBS) tools/debian13-check.sh $(DEBIAN13_BUILD)
debian12-check: check-tools
	JOBS=$(JOBS) SCRUBBIX_CHECK_SUITE=bookworm tools/debian13-check.sh $(DEBIAN12_BUILD)

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD) $(DEBIAN13_BUILD) $(DEBIAN12_BUILD)

# The source tarball scrubbix-<version>.tar.gz here, from the committed files
# (no .git, no build folders); see tools/dist.sh.
dist:
	tools/dist.sh .

# --- Engineering habits: code style, static analysis, sanitizers ---

# clang-format and clang-tidy, installed with the rest when missing.
dev-deps:
	@SCRUBBIX_DEV_TOOLS=1 tools/install-deps.sh

# The project's own code, from the one folder list; build folders and generated code stay out.
OWN_DIRS := $(strip $(shell sed -n -e 's/\#.*//' -e 's/[: ].*//' -e '/[a-z]/p' folders.txt))
# The same folders as one pattern: $(CURDIR)/(platform|...)/
OWN_PATH := ^$(CURDIR)/($(subst $(eval) ,|,$(OWN_DIRS)))/
OWN_SOURCES = $(shell find $(OWN_DIRS) -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

format: dev-deps
	@clang-format -i $(OWN_SOURCES)

# Fails on any drift from .clang-format and shows what `make format` would change.
format-check: dev-deps
	@drift=""; \
	for f in $(OWN_SOURCES); do \
	  clang-format --dry-run --Werror "$$f" >/dev/null 2>&1 || drift="$$drift $$f"; \
	done; \
	if [ -n "$$drift" ]; then \
	  for f in $$drift; do clang-format "$$f" | diff -u "$$f" - | head -40; done; \
	  echo "Not formatted (run make format):"; for f in $$drift; do echo "  $$f"; done; \
	  exit 1; \
	fi; \
	echo "Format check: clean"

# clang-tidy over the own .cpp files of $(BUILD)'s compile_commands.json, in
# parallel, largest first; the checks are in .clang-tidy, the headers checked are
# those of the own folders.
# The build comes first so that the moc headers the sources include exist.
lint: dev-deps build
	@set -o pipefail; \
	grep -o '"file": "[^"]*"' $(BUILD)/compile_commands.json | cut -d'"' -f4 \
	  | grep -E '$(OWN_PATH).*\.cpp$$' | sort -u | xargs -r ls -S \
	  | xargs -r -P $(JOBS) -n 1 clang-tidy -p $(BUILD) --quiet --use-color=false \
	    --header-filter='$(OWN_PATH).*\.h$$' 2>&1 \
	  | sed '/^[0-9]* warnings\? generated\.$$/d' \
	  && echo "Lint: clean"

# The whole test suite under AddressSanitizer (with leak detection) and
# UndefinedBehaviorSanitizer, in its own build folder, headless as `make test`.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_ENV = \
  ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

$(SANITIZE_BUILD)/CMakeCache.txt:
	cmake -S . -B $(SANITIZE_BUILD) -DBUILD_TESTING=ON -DSCRUBBIX_SANITIZE=ON -DSCRUBBIX_BUILD_TOOLS=OFF $(CMAKE_FLAGS)

test-sanitize: deps $(SANITIZE_BUILD)/CMakeCache.txt
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target scrubbix_tests
	@$(IN_TEST_TMP) $(SANITIZE_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# Every fuzz target of fuzz/ (one a fuzz_<name>.cpp) for FUZZ_SECONDS, all at
# once, from the seeds in fuzz/corpus/<name>/; what they find goes to
# $(FUZZ_BUILD). A crash, a leak, a slow input or running out of memory fails.
# FUZZ_TARGETS="wav bitmap" runs only those.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=

$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSCRUBBIX_FUZZ=ON -DBUILD_TESTING=OFF -DSCRUBBIX_BUILD_TOOLS=OFF $(CMAKE_FLAGS)

fuzz: export SCRUBBIX_FUZZ_TOOLS = 1
fuzz: deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

ci:
	.ci/run
