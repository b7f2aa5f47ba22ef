"""Loopback SMTP server for the mail tests: STARTTLS (unless --no-starttls), then one
message per session, parsed and written as JSON to --out. Prints its port first."""
import argparse
import email
import email.policy
import json
import socket
import ssl
import sys

parser = argparse.ArgumentParser()
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--out", required=True)
parser.add_argument("--no-starttls", action="store_true")
parser.add_argument("--silent", action="store_true", help="accept and never answer")
args = parser.parse_args()

listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(4)
print(listener.getsockname()[1], flush=True)

context = None
if not args.no_starttls and not args.silent:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)


def describe(raw, tls, mail_from, rcpts):
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    result = {"tls": tls, "mail_from": mail_from, "rcpts": rcpts,
              "subject": msg["subject"], "from": msg["from"], "to": msg["to"],
              "cc": msg["cc"], "content_type": msg.get_content_type(),
              "plain": None, "html": None, "attachments": []}
    for part in msg.walk():
        if part.is_multipart():
            continue
        disposition = part.get_content_disposition()
        if disposition == "attachment":
            data = part.get_payload(decode=True)
            result["attachments"].append({
                "filename": part.get_filename(), "content_type": part.get_content_type(),
                "content_id": part["content-id"], "disposition": disposition,
                "size": len(data), "png_signature": data[:8] == b"\x89PNG\r\n\x1a\n",
                "hex": data.hex()})
        elif part.get_content_type() == "text/plain":
            result["plain"] = part.get_payload(decode=True).decode("utf-8")
        elif part.get_content_type() == "text/html":
            result["html"] = part.get_payload(decode=True).decode("utf-8")
    return result


def session(conn):
    if args.silent:
        conn.recv(1)
        return
    tls = False
    stream = conn.makefile("rb")

    def send(line):
        conn.sendall((line + "\r\n").encode())

    send("220 loopback ESMTP")
    mail_from, rcpts = None, []
    while True:
        line = stream.readline()
        if not line:
            return
        command = line.decode().strip()
        verb = command.split(" ")[0].upper()
        if verb in ("EHLO", "HELO"):
            if context and not tls:
                send("250-loopback")
                send("250 STARTTLS")
            else:
                send("250 loopback")
        elif verb == "STARTTLS" and context and not tls:
            send("220 go ahead")
            conn = context.wrap_socket(conn, server_side=True)
            stream = conn.makefile("rb")
            tls = True
        elif verb == "MAIL":
            mail_from = command[10:]
            send("250 ok")
        elif verb == "RCPT":
            rcpts.append(command[8:])
            send("250 ok")
        elif verb == "DATA":
            send("354 end with .")
            raw = b""
            while True:
                chunk = stream.readline()
                if chunk in (b".\r\n", b".\n", b""):
                    break
                if chunk.startswith(b".."):
                    chunk = chunk[1:]
                raw += chunk
            with open(args.out, "w") as out:
                json.dump(describe(raw, tls, mail_from, rcpts), out)
            send("250 queued")
        elif verb == "QUIT":
            send("221 bye")
            return
        elif verb in ("RSET", "NOOP"):
            send("250 ok")
        else:
            send("502 not implemented")


while True:
    conn, _ = listener.accept()
    try:
        session(conn)
    except (ssl.SSLError, OSError) as error:
        print("session ended:", error, file=sys.stderr, flush=True)
    finally:
        try:
            conn.close()
        except OSError:
            pass
