# make run   - install what is missing, build, generate the default asset pack and start the game
# make test  - install what is missing, build with sanitizers and run every test headless
# make fuzz  - build the libFuzzer targets with clang and run each briefly
# make bench - build and run the benchmarks
# WERROR=ON  - make test and make fuzz fail on a compiler warning (CI sets it)
JOBS ?= $(shell nproc)
RELEASE := build/release
TESTDIR := build/test
FUZZDIR := build/fuzz
WERROR ?= OFF

.PHONY: deps run test fuzz bench clean

deps:
	@bash scripts/install-deps.sh

run: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_TESTS=OFF -DGAME_BENCH=OFF
	cmake --build $(RELEASE) -j $(JOBS)
	cd $(RELEASE)/pack && ../source/vsquorvex $(ARGS)

test: deps
	cmake -S . -B $(TESTDIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON -DGAME_BENCH=OFF -DGAME_WERROR=$(WERROR)
	cmake --build $(TESTDIR) -j $(JOBS)
	cd $(TESTDIR) && ctest --output-on-failure -j $(JOBS)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZDIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_FUZZ=ON -DGAME_TESTS=OFF -DGAME_BENCH=OFF -DGAME_WERROR=$(WERROR)
	cmake --build $(FUZZDIR) -j $(JOBS)
	bash scripts/run-fuzzers.sh $(FUZZDIR) $(FUZZ_SECONDS)

bench: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_TESTS=OFF -DGAME_BENCH=ON
	cmake --build $(RELEASE) -j $(JOBS)
	for b in $(RELEASE)/bench/bench_*; do echo "== $$b"; (cd $(RELEASE)/pack && ../../../$$b) || exit 1; done

clean:
	rm -rf build
