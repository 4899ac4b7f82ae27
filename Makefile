# make run   : install what is missing, build, start the program
# make test  : install, build, run every test headless (and the plain libraries under ASan+UBSan)
# make bench : install, build the benchmarks in Release, run them
# make fuzz  : install, build the file readers' fuzz targets with clang, run each FUZZ_SECONDS
# make format: lay out the C++ files by .clang-format
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
CMAKE_FLAGS ?=
# WERROR=ON treats warnings as errors (CI sets it; a user's newer compiler should not stop a build).
WERROR ?= OFF
# Debian's python3-numpy lives beside the system interpreter, whatever python3 the PATH finds first.
PYTHON ?= $(shell test -x /usr/bin/python3 && echo /usr/bin/python3 || echo python3)
# Seconds each fuzz target runs for in `make fuzz`.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = fringe_file_fuzz:frg zernike_file_fuzz:zrk user_data_file_fuzz:txt

.PHONY: deps build run test test-main test-sanitize bench fuzz format clean

deps:
	@bash scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DDIROV_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/app/dirovazider

test: deps test-main test-sanitize

test-main: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	@cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DDIROV_BUILD_GUI=OFF -DDIROV_SANITIZE=ON -DDIROV_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench: deps
	@dpkg-query -W -f='$${Status}' python3-pil 2>/dev/null | grep -q "install ok installed" || { \
	  echo "Installing python3-pil, needed only by the picture-load benchmark's PIL comparison"; \
	  $$( [ "$$(id -u)" -ne 0 ] && echo sudo ) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-pil >/dev/null \
	  || echo "python3-pil could not be installed: the PIL comparison will be skipped"; }
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DDIROV_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bench/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.2; done
	@echo "== $(BUILD)-bench/app/app_bench"; QT_QPA_PLATFORM=offscreen $(BUILD)-bench/app/app_bench --benchmark_min_time=0.2
	@# numpy is only the command-line benchmark's yardstick, never a build or run dependency.
	@$(PYTHON) -c 'import numpy' 2>/dev/null || { echo "Installing python3-numpy for the benchmark comparison only"; \
		(sudo -n apt-get install -y python3-numpy || apt-get install -y python3-numpy) >/dev/null 2>&1 || true; }
	@# The command-line figures come from the plain build: the drawing build's tool also loads Qt.
	@cmake -S . -B $(BUILD)-bench-plain -DCMAKE_BUILD_TYPE=Release -DDIROV_BUILD_GUI=OFF -DDIROV_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench-plain -j $(JOBS) --target dirovazider-cli cli_bench
	@$(PYTHON) bench/cli_vs_numpy.py $(BUILD)-bench-plain

# Each reader's fuzz target starts from the seed corpus in fuzz/corpus/ and keeps what it
# finds in the build folder, so the repository's corpus changes only by hand.
fuzz: deps
	@cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIROV_BUILD_GUI=OFF -DDIROV_BUILD_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DDIROV_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target $(foreach t,$(FUZZ_TARGETS),$(word 1,$(subst :, ,$(t))))
	@set -e; for t in $(FUZZ_TARGETS); do \
	  name=$${t%%:*}; corpus=$${t##*:}; mkdir -p $(BUILD)-fuzz/corpus/$$corpus; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  log=$(BUILD)-fuzz/$$name.log; \
	  $(BUILD)-fuzz/fuzz/$$name -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -print_final_stats=1 \
	    -artifact_prefix=$(BUILD)-fuzz/ $(BUILD)-fuzz/corpus/$$corpus fuzz/corpus/$$corpus >$$log 2>&1 \
	    || { tail -n 40 $$log; exit 1; }; \
	  grep -E "^Done|number_of_executed_units|peak_rss" $$log; \
	done

# Lays out every C++ file by the project's .clang-format (a developer's tool, not a build need).
format:
	@command -v clang-format >/dev/null || { echo "clang-format is not installed: apt-get install clang-format"; exit 1; }
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-bench $(BUILD)-bench-plain $(BUILD)-fuzz
