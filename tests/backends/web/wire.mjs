// What crosses the network between the browser and the page's server: a stand-in in between
// passes every byte through unchanged and notes each answer as it went over the wire (its path,
// status, and the bytes of its head and its body as sent, gzip included), whoever asked for it:
// the page, its service worker or the browser itself. A file the browser takes from its own
// cache never shows; a revalidation shows as its 304.
import net from 'node:net';

const headEnd = Buffer.from('\r\n\r\n');

function headerOf(head, name) {
  const match = new RegExp(`^${name}:\\s*(.*)$`, 'im').exec(head);
  return match ? match[1].trim() : undefined;
}

// Resolves to { url, answers, since(mark), close }: `answers` grows by one entry per answer,
// { method, path, status, headBytes, bodyBytes, encoding }.
export function countWire(target) {
  const { hostname, port } = new URL(target);
  const answers = [];
  const sockets = new Set();
  const server = net.createServer((client) => {
    const upstream = net.connect(Number(port), hostname);
    sockets.add(client).add(upstream);
    const asked = [];
    let requests = Buffer.alloc(0);
    client.on('data', (chunk) => {
      upstream.write(chunk);
      requests = Buffer.concat([requests, chunk]);
      for (let end; (end = requests.indexOf(headEnd)) >= 0;) {
        const head = requests.subarray(0, end).toString('latin1');
        const [method, where] = head.split(' ', 2);
        // The page asks only with GET and HEAD; anything with a body is skipped past it.
        const length = Number(headerOf(head, 'content-length') || 0);
        requests = requests.subarray(end + 4 + length);
        asked.push({ method, path: new URL(where, 'http://page').pathname });
      }
    });
    let replies = Buffer.alloc(0), bodyLeft = 0;
    upstream.on('data', (chunk) => {
      client.write(chunk);
      replies = Buffer.concat([replies, chunk]);
      for (;;) {
        if (bodyLeft > 0) {
          const taken = Math.min(bodyLeft, replies.length);
          bodyLeft -= taken;
          replies = replies.subarray(taken);
          if (bodyLeft > 0) return;
        }
        const end = replies.indexOf(headEnd);
        if (end < 0) return;
        const head = replies.subarray(0, end).toString('latin1');
        const status = Number(head.split(' ', 3)[1]);
        const request = asked.shift() || { method: '?', path: '?' };
        const bodiless = request.method === 'HEAD' || status === 304 || status === 204 || status < 200;
        const length = headerOf(head, 'content-length');
        if (!bodiless && length === undefined)
          throw new Error(`wire: ${request.path} answered without a Content-Length; its bytes cannot be counted`);
        const bodyBytes = bodiless ? 0 : Number(length);
        answers.push({ ...request, status, headBytes: end + 4, bodyBytes,
          encoding: headerOf(head, 'content-encoding') || 'identity' });
        bodyLeft = bodyBytes;
        replies = replies.subarray(end + 4);
      }
    });
    const close = () => { client.destroy(); upstream.destroy(); sockets.delete(client); sockets.delete(upstream); };
    for (const socket of [client, upstream]) {
      socket.on('end', close);
      socket.on('error', close);
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      answers,
      // The answers after `mark` (an earlier answers.length).
      since: (mark) => answers.slice(mark),
      close: () => { for (const s of sockets) s.destroy(); server.close(); },
    }));
  });
}

// Totals of a list of answers: bodies alone (what the files weigh as sent) and with their heads.
export function totals(list) {
  let body = 0, wire = 0;
  for (const a of list) {
    body += a.bodyBytes;
    wire += a.headBytes + a.bodyBytes;
  }
  return { body, wire, answers: list.length };
}
