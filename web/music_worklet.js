// The game's music in the browser's audio thread: plays the buffers that
// the page mixes with libxmp, and asks for the next one while about a fifth
// of a second is left, so that the page's own thread mixes only when sound
// is needed.
'use strict';

const wantedFrames = 2048;
const askedFrames = 1024;

class VompMusic extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.offset = 0;
    this.buffered = 0;
    this.asking = false;
    this.port.onmessage = (event) => {
      if (event.data === 'flush') {
        this.queue = [];
        this.offset = 0;
        this.buffered = 0;
      } else {
        this.queue.push(event.data);
        this.buffered += event.data.left.length;
      }
      this.asking = false;
    };
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    let done = 0;
    while (done < left.length && this.queue.length > 0) {
      const chunk = this.queue[0];
      const count = Math.min(left.length - done, chunk.left.length - this.offset);
      left.set(chunk.left.subarray(this.offset, this.offset + count), done);
      right.set(chunk.right.subarray(this.offset, this.offset + count), done);
      done += count;
      this.offset += count;
      this.buffered -= count;
      if (this.offset >= chunk.left.length) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    if (this.buffered < wantedFrames && !this.asking) {
      this.asking = true;
      this.port.postMessage(askedFrames);
    }
    return true;
  }
}

registerProcessor('vomp-music', VompMusic);
