# Two entry points: `make run` starts the app, `make test` builds everything and runs the tests
# (a normal build and an AddressSanitizer + UndefinedBehaviorSanitizer build).
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: run test deps build build-asan test-main test-asan fuzz soak clean

deps:
	@bash scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTG_SANITIZE=ON -DTG_BUILD_CONTENT=OFF

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	./$(BUILD)/toygarage

test-main: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: build build-asan
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

test: test-main test-asan

# The fuzz targets under libFuzzer for FUZZ_SECONDS each (not part of `make test`).
fuzz: build
	JOBS=$(JOBS) bash tests/fuzz/run.sh

# The soak under the sanitizers for longer than `make test` runs it: SOAK_SEEDS is a list of seeds
# or a count n (seeds 1..n); after them, further seeds run until SOAK_MINUTES have passed.
SOAK_SEEDS ?= 10
SOAK_MINUTES ?= 10
soak: build build-asan
	cd $(ASAN_BUILD) && TG_SOAK_SEEDS="$(SOAK_SEEDS)" TG_SOAK_MINUTES="$(SOAK_MINUTES)" \
	  ctest -R '^Soak\.' --output-on-failure -j $(JOBS) --timeout $$(( ($(SOAK_MINUTES) + 30) * 60 ))

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
