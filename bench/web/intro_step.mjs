// The intro step in WebAssembly (under Node) beside the native one, each with
// its floor (the clear and copy of the same band) from the same run:
//   node bench/web/intro_step.mjs --wasm build-web-node/zentar_intro_bench.js \
//        --native build/bench/zentar_bench
import { execFileSync } from 'node:child_process';
import { parseArgs } from 'node:util';

const { values: cli } = parseArgs({ options: { wasm: { type: 'string' }, native: { type: 'string' } } });

function wasmTimes() {
  const out = execFileSync(process.execPath, [cli.wasm], { encoding: 'utf8' });
  const value = (name) => Number(new RegExp(`^${name} (\\d+)`, 'm').exec(out)[1]);
  return { step: value('intro_step_ns'), floor: value('floor_ns') };
}

function nativeTimes() {
  const out = execFileSync(cli.native, ['--benchmark_filter=^BM_IntroShadowStep', '--benchmark_format=json',
    '--benchmark_min_time=2'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const scale = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 };
  const ns = (name) => {
    const b = JSON.parse(out).benchmarks.find((x) => x.name === name);
    return b.real_time * scale[b.time_unit];
  };
  return { step: ns('BM_IntroShadowStep'), floor: ns('BM_IntroShadowStepFloor') };
}

const wasm = wasmTimes();
const native = nativeTimes();
const row = (label, t) => `${label.padEnd(12)} step ${(t.step / 1e3).toFixed(1).padStart(8)} us   floor ${(t.floor / 1e3).toFixed(1).padStart(7)} us   step/floor ${(t.step / t.floor).toFixed(1)}`;
console.log(row('native', native));
console.log(row('WebAssembly', wasm));
console.log(`WebAssembly / native: step ${(wasm.step / native.step).toFixed(2)}x, floor ${(wasm.floor / native.floor).toFixed(2)}x (goal: step <= 2x)`);
